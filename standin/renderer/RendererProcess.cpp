/*
 * Runs a renderer process. It first calls the app's command-line, custom-scheme and handler hooks,
 * registers a message loop under TID_RENDERER and lets the render process handler register
 * extensions. When a channel switch names a browser process, it serves pages from that process
 * until told to end or until the channel closes. In Serve, a reader thread receives messages and
 * posts each page to the loop, so pages are loaded on the loop's thread, never on the reader's.
 * Teardown unregisters and stops the loop, then drops the extensions and every handler reference
 * before reporting leftovers.
 */
#include "standin/renderer/RendererProcess.h"

#include <atomic>

#include "standin/core/Leftovers.h"
#include "standin/core/LoopRegistry.h"
#include "standin/core/Provides.h"
#include "standin/core/Thread.h"
#include "standin/core/ThreadRole.h"
#include "standin/core/Trace.h"
#include "standin/ipc/Channel.h"
#include "standin/process/AppCalls.h"
#include "standin/renderer/Extensions.h"
#include "standin/script/RendererMessages.h"
#include "standin/script/RendererPages.h"

namespace quirel::standin {
namespace {

void WebKitInitialized(const CefRef<cef_render_process_handler_t>& handler) {
  // A handler without on_web_kit_initialized gets no call, and no extension names are traced.
  if (!Provides(handler.get(), &cef_render_process_handler_t::on_web_kit_initialized)) return;
  {
    // Scoped so that the window closes as soon as the callback returns, before the registered
    // names are read.
    ExtensionRegistrationWindow window;
    trace::Callback("render_process_handler.on_web_kit_initialized");
    handler->on_web_kit_initialized(handler.get());
  }
  JsonArray names;
  // Lists whatever is registered once the callback is done, which may be nothing.
  for (const Extension& extension : RegisteredExtensions()) names.Text(extension.name);
  trace::Event("renderer.extensions").Array("names", names);
}

// Runs the renderer loop until the browser process says "end" or goes away:
// each page it sends is shown on this thread, and what the pages do goes back.
// Returns why it ended.
const wchar_t* Serve(Channel channel, const std::shared_ptr<MessageLoop>& loop,
                     const CefRef<cef_render_process_handler_t>& handler) {
  // Readiness is announced first; a failed send means the browser side is gone, and the loop is
  // never run.
  if (!channel.Send(kReadyMessage)) return L"browser process gone";
  // Atomic because the reader thread writes it while this thread reads it after the loop; it keeps
  // its default when the channel simply closes.
  std::atomic<const wchar_t*> reason{L"browser process gone"};
  script::RendererPages pages(
      handler, [&channel](const RendererMessage& message) { channel.Send(Encode(message)); },
      loop);
  // Receive blocks on this thread, away from the loop, so the loop stays free to load pages while
  // messages wait.
  Thread reader([&] {
    while (const auto message = channel.Receive()) {
      if (*message == kEndMessage) {
        reason = L"told to end";
        break;
      }
      if (std::optional<PageMessage> page = ParsePage(*message)) {
        // The page is moved into the task, so it is loaded on the loop's thread, after anything
        // posted before it.
        loop->Post([&pages, page = std::move(*page)] { pages.Load(page); });
      } else {
        // Anything that is neither "end" nor a page is only traced, and reading goes on.
        trace::Event("renderer.unknown_message").Text("message", std::wstring(message->begin(), message->end()));
      }
    }
    // Reached both on the end message and when Receive yields nothing, so loop->Run below returns
    // in either case.
    loop->Post([&loop] { loop->Quit(); });
  });
  loop->Run();
  return reason;
}

}  // namespace

int RunRendererProcess(CefRef<cef_app_t> app, const std::shared_ptr<CommandLine>& command_line) {
  // The renderer role is set before any app callback runs.
  SetCurrentThreadRole(ThreadRole::kRenderer);
  OnBeforeCommandLineProcessing(app.get(), L"renderer", command_line);
  OnRegisterCustomSchemes(app.get());
  // Both handlers are held until teardown and are released there before the leftover report.
  CefRef<cef_resource_bundle_handler_t> bundle_handler = GetResourceBundleHandler(app.get());
  CefRef<cef_render_process_handler_t> handler = GetRenderProcessHandler(app.get());

  auto loop = std::make_shared<MessageLoop>();
  // Registered before any handler callback can run, and unregistered before any reference is
  // dropped.
  RegisterLoop(TID_RENDERER, loop);
  WebKitInitialized(handler);

  // Without the channel switch, no loop is run and the process ends at once with "started
  // directly".
  const std::wstring channel_name = command_line->SwitchValue(kChannelSwitch);
  const wchar_t* reason = L"started directly";
  if (!channel_name.empty()) {
    trace::Event("renderer.serving").Text("channel", channel_name);
    auto channel = Channel::Connect(channel_name);
    // A failed connect ends with the same reason as a browser process that went away.
    reason = channel ? Serve(std::move(*channel), loop, handler) : L"browser process gone";
  }
  trace::Event("renderer.ended").Text("reason", reason);

  // The loop goes first; extensions, handlers and the app are then released, so none of them
  // counts in Report as a reference this code still holds.
  UnregisterLoop(TID_RENDERER);
  loop->Stop();
  ClearExtensions();
  handler.Reset();
  bundle_handler.Reset();
  app.Reset();
  // The app and its handlers are not counted: the program holds its own app across
  // cef_execute_process, which is still running.
  leftovers::Report();
  return 0;
}

}  // namespace quirel::standin
