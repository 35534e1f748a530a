/*
 * Builds the context, browser and frame objects a renderer hands to the program through the
 * engine's function tables. Each object reaches the page's script context only through a weak
 * pointer, so once that context is gone the object reports itself invalid and answers null or 0. A
 * renderer-thread set of live context objects lets is_same tell its own objects from foreign ones
 * before casting them back. Each object counts itself in the leftover ledger under its kind for as
 * long as it lives.
 */
#include "standin/script/RendererObjects.h"

#include <mutex>
#include <set>

#include "engine/capi/CefObject.h"
#include "standin/core/Leftovers.h"
#include "standin/core/NoDestructor.h"
#include "standin/script/ScriptException.h"
#include "standin/script/ScriptValue.h"
#include "standin/strings/EngineStrings.h"
#include "standin/tasks/TaskRunner.h"

namespace quirel::standin::script {
namespace {

class ContextObject;

// Context objects alive, so that a context handed back can be recognised.
std::set<cef_v8context_t*>& ContextObjects() {
  // Only the renderer thread touches it, so there is no lock.
  static NoDestructor<std::set<cef_v8context_t*>> objects;  // renderer thread only
  return objects.get();
}

class ContextObject : public CefObject<ContextObject, cef_v8context_t> {
 public:
  explicit ContextObject(const std::shared_ptr<ScriptContext>& context) : context_(context) {
    // Inserted in the constructor and erased in the destructor, so the set holds exactly the live
    // context objects.
    ContextObjects().insert(cef());
    Bind<&ContextObject::GetTaskRunner>(cef()->get_task_runner);
    Bind<&ContextObject::IsValid>(cef()->is_valid);
    Bind<&ContextObject::GetBrowser>(cef()->get_browser);
    Bind<&ContextObject::GetFrame>(cef()->get_frame);
    Bind<&ContextObject::GetGlobal>(cef()->get_global);
    Bind<&ContextObject::EnterContext>(cef()->enter);
    Bind<&ContextObject::ExitContext>(cef()->exit);
    Bind<&ContextObject::IsSame>(cef()->is_same);
    Bind<&ContextObject::Eval>(cef()->eval);
  }
  ~ContextObject() override { ContextObjects().erase(cef()); }

  // Null once the script context has gone; every method below checks that first.
  std::shared_ptr<ScriptContext> context() const { return context_.lock(); }

 private:
  // Each call makes a new task runner for the renderer thread.
  cef_task_runner_t* GetTaskRunner() { return NewTaskRunner(TID_RENDERER); }
  int IsValid() { return context_.expired() ? 0 : 1; }
  cef_browser_t* GetBrowser() {
    std::shared_ptr<ScriptContext> c = context();
    // Share gives the caller a reference of its own.
    return c ? c->browser().Share() : nullptr;
  }
  cef_frame_t* GetFrame() {
    std::shared_ptr<ScriptContext> c = context();
    return c ? c->frame().Share() : nullptr;
  }
  cef_v8value_t* GetGlobal() {
    std::shared_ptr<ScriptContext> c = context();
    if (!c) return nullptr;
    // The global object is on the stack only long enough to be held as a value; the pop puts the
    // stack back as it was.
    duk_push_global_object(c->duk());
    CefRef<cef_v8value_t> global = ValueAt(*c, -1);
    duk_pop(c->duk());
    return global.Detach();
  }
  int EnterContext() {
    std::shared_ptr<ScriptContext> c = context();
    if (!c) return 0;
    // Enter receives the strong reference, so entering succeeds only while the context still
    // lives.
    Enter(std::move(c));
    return 1;
  }
  int ExitContext() {
    std::shared_ptr<ScriptContext> c = context();
    // Answers 0 when the context is gone or when Exit refuses it.
    return c && Exit(c.get()) ? 1 : 0;
  }
  int IsSame(cef_v8context_t* that) {
    // Adopting that means the caller's reference is released on return, whatever the answer.
    CefRef<cef_v8context_t> other = CefAdopt(that);
    // Only pointers found in the set are cast back with FromSelf; any other pointer is never the
    // same.
    if (!other || !ContextObjects().count(other.get())) return 0;
    std::shared_ptr<ScriptContext> mine = context();
    // Sameness is by script context, not by object: two get_current_context results on one page
    // compare equal though their pointers differ, and a context that has gone matches nothing.
    return mine && mine == FromSelf(other.get())->context() ? 1 : 0;
  }
  int Eval(const cef_string_t* code, const cef_string_t* script_url, int, cef_v8value_t** retval,
           cef_v8exception_t** exception) {
    // What the slots hold on entry is ours to release, answered or not.
    const CefRef<cef_v8value_t> entry_retval = CefTakeSlot(retval);
    const CefRef<cef_v8exception_t> entry_exception = CefTakeSlot(exception);
    std::shared_ptr<ScriptContext> c = context();
    // A gone context or a missing slot answers 0 and gives nothing out; what was taken from the
    // slots is still released.
    if (!c || !retval || !exception) return 0;
    // The scope lasts until return, so it covers both the run and the reading of the result from
    // the stack.
    ContextScope scope(c);
    const std::wstring resource = ToWString(script_url);
    // On a script error only the exception slot gets an object, and the answer is 0.
    if (std::optional<ScriptError> error = c->Run(ToWString(code), resource)) {
      CefGiveSlot(exception, entry_exception, NewException(*error));
      return 0;
    }
    // Run leaves the result on top; it is held as a value and then popped.
    CefGiveSlot(retval, entry_retval, ValueAt(*c, -1));
    duk_pop(c->duk());
    return 1;
  }

  std::weak_ptr<ScriptContext> context_;
  leftovers::Counted counted_{"v8context"};
};

class BrowserObject : public CefObject<BrowserObject, cef_browser_t> {
 public:
  explicit BrowserObject(std::shared_ptr<BrowserState> state) : state_(std::move(state)) {
    using T = BrowserObject;
    // Whatever the page does, these answer fixed values: never back, forward, loading or popup,
    // always a document.
    Bind<&T::GetHost>(cef()->get_host);
    Bind<&T::No>(cef()->can_go_back);
    Bind<&T::No>(cef()->can_go_forward);
    Bind<&T::No>(cef()->is_loading);
    Bind<&T::No>(cef()->is_popup);
    Bind<&T::Yes>(cef()->has_document);
    Bind<&T::GetIdentifier>(cef()->get_identifier);
    Bind<&T::IsSame>(cef()->is_same);
    Bind<&T::GetMainFrame>(cef()->get_main_frame);
    // The focused frame is the main frame, since a browser here has at most one frame, its page.
    Bind<&T::GetMainFrame>(cef()->get_focused_frame);
    Bind<&T::GetFrameCount>(cef()->get_frame_count);
  }

 private:
  // Browser hosts live in the browser process only.
  cef_browser_host_t* GetHost() { return nullptr; }
  int No() { return 0; }
  int Yes() { return 1; }
  // Every browser object built on the same state has this id, which is what is_same compares.
  int GetIdentifier() { return state_->id; }
  int IsSame(cef_browser_t* that) {
    CefRef<cef_browser_t> other = CefAdopt(that);
    // Compares through the other object's own function table, so any browser object with the same
    // id counts as the same; one without get_identifier never does.
    return other && other->get_identifier && other->get_identifier(other.get()) == state_->id;
  }
  cef_frame_t* GetMainFrame() {
    std::shared_ptr<ScriptContext> page = state_->page.lock();
    // No frame once the page's context is gone, in step with GetFrameCount, which answers 0 then
    // and 1 otherwise.
    return page ? page->frame().Share() : nullptr;
  }
  size_t GetFrameCount() { return state_->page.expired() ? 0 : 1; }

  // The state is held strongly and the page only weakly through it, so frames can still be asked
  // about after the page goes.
  std::shared_ptr<BrowserState> state_;
  leftovers::Counted counted_{"browser"};
};

class FrameObject : public CefObject<FrameObject, cef_frame_t> {
 public:
  FrameObject(const std::shared_ptr<BrowserState>& state,
              const std::shared_ptr<ScriptContext>& page)
      : state_(state), page_(page), url_(page->page().url) {
    using T = FrameObject;
    Bind<&T::IsValid>(cef()->is_valid);
    Bind<&T::Yes>(cef()->is_main);
    Bind<&T::Yes>(cef()->is_focused);
    Bind<&T::GetName>(cef()->get_name);
    Bind<&T::GetIdentifier>(cef()->get_identifier);
    Bind<&T::GetParent>(cef()->get_parent);
    Bind<&T::GetUrl>(cef()->get_url);
    Bind<&T::GetBrowser>(cef()->get_browser);
    Bind<&T::GetV8Context>(cef()->get_v8context);
  }

 private:
  int IsValid() { return page_.expired() ? 0 : 1; }
  int Yes() { return 1; }
  // Frames here have no name, but the empty string is still a new string the caller frees.
  cef_string_userfree_t GetName() { return NewUserFreeString(L""); }
  // The main frame's identifier stays with its browser.
  int64 GetIdentifier() { return state_->id; }
  // Only main frames exist, so there is never a parent.
  cef_frame_t* GetParent() { return nullptr; }
  cef_string_userfree_t GetUrl() { return NewUserFreeString(url_); }
  // Makes a new browser object over the same state each time; match the results with is_same.
  cef_browser_t* GetBrowser() { return NewBrowserObject(state_).Detach(); }
  cef_v8context_t* GetV8Context() {
    std::shared_ptr<ScriptContext> page = page_.lock();
    // A new context object per call, or null once the page's context has gone.
    return page ? NewContextObject(page).Detach() : nullptr;
  }

  std::shared_ptr<BrowserState> state_;
  std::weak_ptr<ScriptContext> page_;
  std::wstring url_;
  leftovers::Counted counted_{"frame"};
};

}  // namespace

CefRef<cef_v8context_t> NewContextObject(const std::shared_ptr<ScriptContext>& context) {
  return CefNew<ContextObject>(context);
}

CefRef<cef_browser_t> NewBrowserObject(std::shared_ptr<BrowserState> state) {
  return CefNew<BrowserObject>(std::move(state));
}

CefRef<cef_frame_t> NewFrameObject(const std::shared_ptr<BrowserState>& state,
                                   const std::shared_ptr<ScriptContext>& page) {
  return CefNew<FrameObject>(state, page);
}

}  // namespace quirel::standin::script
