/*
 * Posts program tasks to the message loop registered for a thread, and tells whether the caller
 * already runs on that loop's thread. Each posted task gets a trace id, logged when the loop runs
 * it, and the task is executed only when Provides reports an execute member.
 */
#include "standin/tasks/Tasks.h"

#include "standin/core/Leftovers.h"
#include "standin/core/LoopRegistry.h"
#include "standin/core/Provides.h"
#include "standin/core/Trace.h"

namespace quirel::standin {

int PostProgramTask(cef_thread_id_t thread_id, CefRef<cef_task_t> task, long long delay_ms) {
  if (!task) return 0;
  leftovers::Watch("task", task.get());
  const auto loop = FindLoop(thread_id);
  // A thread without a registered loop gives 0, after the task has already been handed to
  // leftovers::Watch.
  if (!loop) return 0;
  // The id is taken here, at posting time, so the trace line written when the task runs names this
  // task.
  const long long id = trace::NextObjectId();
  return loop->Post(
      [task = std::move(task), thread_id, id] {
        trace::Callback("task.execute").Int("task", id).Int("thread_id", thread_id);
        if (Provides(task.get(), &cef_task_t::execute)) task->execute(task.get());
      },
      delay_ms);
}

bool CurrentlyOn(cef_thread_id_t thread_id) {
  const auto loop = FindLoop(thread_id);
  return loop && loop->RunsOnCurrentThread();
}

}  // namespace quirel::standin
