// The browser process with a working engine: main window, single instance, shutdown.
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "Trace.h"

namespace quirel::test {
namespace {

using standin_test::Json;

// A single start with no switches checks four things. The titled main window appears, the instance
// mutex exists while it runs, the mutex is gone after an exit with code 0, and the engine's
// leftover count at shutdown passes.
TEST(NormalRun, ShowsTheMainWindowHoldsTheMutexAndEndsWhenClosed) {
  ProgramCopy copy;
  ChildProcess program = copy.Start();
  HWND main = WaitForMainWindow(program.Id(), 30000);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(WindowText(main), L"Quirel");
  EXPECT_TRUE(InstanceMutexExists());
  // The main window, not a hidden one, carries the taskbar button.
  EXPECT_TRUE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);

  PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.WaitForExit(30000));
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_FALSE(InstanceMutexExists());
  EXPECT_TRUE(standin_test::NothingLeftAtShutdown(
      standin_test::OfProcess(ReadTrace(copy.TraceFile()), program.Id())));
}

TEST(NormalRun, TheShowCommandOfTheStartDecidesTheWindowState) {
  struct Case {
    int show;
    bool maximized, minimized;
  };
  // Each case starts a fresh copy with its own show command. SW_SHOWMAXIMIZED expects only zoomed,
  // SW_SHOWMINNOACTIVE only iconic, and SW_SHOWNORMAL neither.
  for (const Case& c : {Case{SW_SHOWMAXIMIZED, true, false}, Case{SW_SHOWMINNOACTIVE, false, true},
                        Case{SW_SHOWNORMAL, false, false}}) {
    ProgramCopy copy;
    ChildProcess program = copy.Start({}, c.show);
    HWND main = WaitForMainWindow(program.Id(), 30000);
    // Streaming c.show into each assertion tells which show command failed.
    ASSERT_NE(main, nullptr) << c.show;
    EXPECT_EQ(IsZoomed(main) != 0, c.maximized) << c.show;
    EXPECT_EQ(IsIconic(main) != 0, c.minimized) << c.show;
    PostMessageW(main, WM_CLOSE, 0, 0);
    // Waiting for the exit inside the loop means the next case never meets an instance that is
    // still running.
    ASSERT_TRUE(program.WaitForExit(30000));
  }
}

TEST(NormalRun, ASecondStartWarnsAndLeavesTheFirstRunning) {
  ProgramCopy copy;
  ChildProcess first = copy.Start();
  HWND main = WaitForMainWindow(first.Id(), 30000);
  ASSERT_NE(main, nullptr);

  ChildProcess second = copy.Start();
  // The second start must show a message box in its own process. Caption and text are compared
  // exactly, including the accented characters.
  HWND box = WaitForDialog(second.Id(), 30000);
  ASSERT_NE(box, nullptr);
  const MessageBoxInfo info = ReadMessageBox(box);
  EXPECT_EQ(info.Caption, L"Quirel");
  EXPECT_EQ(info.Text, L"Quirel \u00E8 gi\u00E0 in esecuzione!");
  // The icon and topmost flag are checked only when the environment check returns false. Caption,
  // text and owner are checked either way.
  if (!RunningUnderWine()) {
    EXPECT_EQ(info.Icon, IDI_WARNING);
    EXPECT_TRUE(info.Topmost);
  }
  // Owned by the second program's hidden application window; no window of its own.
  ASSERT_NE(info.Owner, nullptr);
  // The box's owner must belong to the second process and be invisible. The second process must
  // have exactly one visible top-level window: the box itself.
  DWORD ownerPid = 0;
  GetWindowThreadProcessId(info.Owner, &ownerPid);
  EXPECT_EQ(ownerPid, second.Id());
  EXPECT_FALSE(IsWindowVisible(info.Owner));
  EXPECT_EQ(VisibleTopLevelWindows(second.Id()).size(), 1u);

  ASSERT_TRUE(PressButton(box));
  ASSERT_TRUE(second.WaitForExit(30000));
  EXPECT_EQ(second.ExitCode(), 0u);
  // The second one started its engine before it found the first, and shut it down again.
  const std::vector<Json> secondLines =
      standin_test::OfProcess(ReadTrace(copy.TraceFile()), second.Id());
  EXPECT_EQ(standin_test::Named(secondLines, "cef_initialize").size(), 1u);
  EXPECT_EQ(standin_test::Named(secondLines, "cef_shutdown").size(), 1u);
  // WaitForExit(0) only polls, so false means the first instance is still running.
  EXPECT_FALSE(first.WaitForExit(0));
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_TRUE(InstanceMutexExists());

  PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(first.WaitForExit(30000));
  EXPECT_EQ(first.ExitCode(), 0u);
}

// Each role is started as a sub-process. It must exit with 0 without leaving the instance mutex,
// must never initialize the engine or reset the command line, and only a renderer gets the web-kit
// callback.
TEST(SubProcess, RolesRunTheirEngineWorkOnlyAndEnd) {
  struct Case {
    const wchar_t* type;
    bool renderer;
  };
  for (const Case& c : {Case{L"--type=renderer", true}, Case{L"--type=gpu-process", false},
                        Case{L"--type=utility", false}, Case{L"--type=crashpad-handler", false}}) {
    const std::string type(c.type, c.type + wcslen(c.type));
    ProgramCopy copy;
    ChildProcess program = copy.Start({c.type});
    ASSERT_TRUE(program.WaitForExit(30000)) << type;
    EXPECT_EQ(program.ExitCode(), 0u) << type;
    EXPECT_FALSE(InstanceMutexExists());

    // The whole trace is read without a pid filter. An empty trace fails at once, so the later
    // zero counts cannot pass on a run that wrote nothing.
    const std::vector<Json> lines = ReadTrace(copy.TraceFile());
    ASSERT_FALSE(lines.empty()) << type;
    // The program asks nothing of the engine beyond the process entry, and leaves the
    // sub-process's command line alone.
    EXPECT_EQ(standin_test::Named(lines, "cef_initialize").size(), 0u) << type;
    EXPECT_EQ(standin_test::Named(lines, "command_line.reset").size(), 0u) << type;
    EXPECT_EQ(standin_test::Named(lines, "render_process_handler.on_web_kit_initialized").size(),
              c.renderer ? 1u : 0u)
        << type;
    // Only a renderer gets a handler object, and only the render-process one.
    for (const Json& line : lines) {
      const std::string& name = line["name"].string;
      if (name.size() > 9 && name.compare(name.size() - 9, 9, ".returned") == 0 &&
          line["args"].Has("handler")) {
        EXPECT_EQ(line["args"]["handler"].boolean,
                  c.renderer && name == "app.get_render_process_handler.returned")
            << type << " " << name;
      }
    }
  }
}

TEST(SubProcess, ARendererRegistersTheBridgeOnceTheEngineIsReadyForScripts) {
  ProgramCopy copy;
  ChildProcess program = copy.Start({L"--type=renderer"});
  ASSERT_TRUE(program.WaitForExit(30000));
  const std::vector<Json> lines = ReadTrace(copy.TraceFile());
  const int webKit = standin_test::IndexOf(lines, "render_process_handler.on_web_kit_initialized");
  const std::vector<Json> registered = standin_test::Named(lines, "cef_register_extension");
  // Exactly one extension is registered, named "bridge". Its script must define a "bridge" getter,
  // and it must come with a handler.
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0]["args"]["extension_name"].string, "bridge");
  EXPECT_NE(registered[0]["args"]["javascript_code"].string.find("__defineGetter__('bridge'"),
            std::string::npos);
  EXPECT_TRUE(registered[0]["args"]["handler"].boolean);
  EXPECT_GT(standin_test::IndexOf(lines, "cef_register_extension"), webKit)
      << "inside the web-kit callback";
  // at(0) throws when no returned line exists, and the test then fails on that exception instead
  // of reading past the end.
  EXPECT_EQ(standin_test::Named(lines, "cef_register_extension.returned").at(0)["args"]["result"].Int(),
            1) << "the engine took it";
}

}  // namespace
}  // namespace quirel::test
