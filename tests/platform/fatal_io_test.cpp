/*
 * Checks the text of a fatal I/O error report and the two ways out of RaiseFatalIo: through an
 * installed handler, or by ending the process.
 */
#include <gtest/gtest.h>

#include "platform/dos_machine.hpp"
#include "support/scripted_ui.hpp"

namespace quarnex::test {
namespace {

TEST(FatalIo, TheReportNamesTheCodeAndTheFile) {
  EXPECT_EQ(FormatIoErrorReport(IoError{100, "D:\\00INDEX\\0CDINDEX.DAT"}),
            "Runtime error 100: disk read error on D:\\00INDEX\\0CDINDEX.DAT");
  EXPECT_EQ(FormatIoErrorReport(IoError{2, ""}), "Runtime error 2: file not found");
}

TEST(FatalIo, TheInstalledHandlerIsCalled) {
  DosMachine machine;
  machine.FatalIo = ThrowFatalIoRaised;
  try {
    machine.RaiseFatalIo(kIoDiskRead, "X");
    // Reached only if the handler came back instead of throwing.
    FAIL() << "RaiseFatalIo returned";
  } catch (const FatalIoRaised& e) {
    EXPECT_EQ(e.error.code, 100);
    EXPECT_EQ(e.error.file, "X");
  }
}

TEST(FatalIoDeathTest, TheDefaultHandlerEndsTheProgramWithTheCode) {
  const DosMachine machine;  // no handler installed
  // The exit happens in a child process, so the test run itself goes on.
  EXPECT_EXIT(machine.RaiseFatalIo(kIoDiskRead, "D:\\F"), ::testing::ExitedWithCode(100), "Runtime error 100");
}

}  // namespace
}  // namespace quarnex::test
