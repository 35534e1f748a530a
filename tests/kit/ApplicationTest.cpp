// The message loop's end: a main form left open by a quit request from elsewhere is closed
// the usual way afterwards, as its close may take several turns of the loop (a browser that
// closes asynchronously).
#include <gtest/gtest.h>

#include <windows.h>

#include "ui/kit/Application.h"

namespace quirel::test {
namespace {

constexpr UINT kBrowserClosed = WM_APP + 1;

// Refuses the first close and asks for the second itself once its "browser" has closed, a few
// messages later; with `closes` false it never agrees.
class SlowClosingForm : public kit::TForm {
 public:
  explicit SlowClosingForm(bool closes) : TForm(L"Prova"), closes_(closes) {}

  int Queries = 0;
  bool Closed = false;

 protected:
  bool CloseQuery() override {
    ++Queries;
    if (!closes_) return false;
    if (browserClosed_) return true;
    PostMessageW(Handle(), kBrowserClosed, 0, 0);
    return false;
  }
  void DoClose(kit::TCloseAction&) override { Closed = true; }
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kBrowserClosed) {
      browserClosed_ = true;
      PostMessageW(Handle(), WM_CLOSE, 0, 0);
      return 0;
    }
    return TForm::WndProc(message, wParam, lParam);
  }

 private:
  const bool closes_;
  bool browserClosed_ = false;
};

class ApplicationEndTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::CreateApplication(); }
  void TearDown() override { kit::DestroyApplication(); }

  // Runs the loop until a quit request that does not come from the main form.
  static void RunUntilQuitFromElsewhere() {
    PostQuitMessage(0);
    kit::Application->Run();
  }
};

TEST_F(ApplicationEndTest, AMainFormLeftOpenByAQuitClosesTheUsualWayWithNobodyAskedAgain) {
  auto* form = kit::Application->CreateForm<SlowClosingForm>(true);
  int asked = 0;
  kit::Application->AddTerminateQuery([&] { return ++asked, false; });
  RunUntilQuitFromElsewhere();
  EXPECT_EQ(form->Queries, 0);
  EXPECT_TRUE(kit::Application->CloseMainForm(10000));
  EXPECT_TRUE(form->Closed);
  EXPECT_EQ(form->Queries, 2) << "refused once, then agreed once its browser had closed";
  EXPECT_EQ(asked, 0) << "the end was decided before";
  EXPECT_TRUE(kit::Application->Terminated());
}

TEST_F(ApplicationEndTest, AMainFormThatDoesNotCloseIsLeftOnceTheTimeHasPassed) {
  auto* form = kit::Application->CreateForm<SlowClosingForm>(false);
  RunUntilQuitFromElsewhere();
  EXPECT_FALSE(kit::Application->CloseMainForm(500));
  EXPECT_EQ(form->Queries, 1);
  EXPECT_FALSE(form->Closed);
  EXPECT_TRUE(kit::Application->Terminated());
}

TEST_F(ApplicationEndTest, AMainFormThatEndedTheLoopItselfIsNotClosedAgain) {
  auto* form = kit::Application->CreateForm<SlowClosingForm>(true);
  PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
  kit::Application->Run();
  ASSERT_TRUE(form->Closed);
  const int queries = form->Queries;
  EXPECT_TRUE(kit::Application->CloseMainForm(10000));
  EXPECT_EQ(form->Queries, queries);
}

}  // namespace
}  // namespace quirel::test
