/*
 * Writes the last texts of a run in order, settles the exit code and ends the process, so no
 * caller gets control back.
 */
#include "platform/windows/console/run_end.h"

#include <windows.h>

#include "platform/machine/host.h"
#include "platform/windows/console/console_hold.h"
#include "platform/windows/text/console_text.h"

namespace winpc {

void EndRun(const std::string& program, uint8_t code, const std::string& output, bool interrupted,
            const std::string& kept, const std::vector<std::string>& notices) {
  WriteBytes(STD_OUTPUT_HANDLE, output);
  const std::string echo = vpc::kBreakEcho;
  // Both the exit code and the output's tail must show the break, else the echo could appear
  // twice. The size test keeps the subtraction from wrapping.
  const bool shown_break = code == vpc::kBreakExitCode && output.size() >= echo.size() &&
                           output.compare(output.size() - echo.size(), echo.size(), echo) == 0;
  if (interrupted && !shown_break) {
    WriteBytes(STD_OUTPUT_HANDLE, echo);
    code = vpc::kBreakExitCode;
  }
  WriteBytes(STD_OUTPUT_HANDLE, kept);
  for (const std::string& line : notices) {
    WriteText(STD_ERROR_HANDLE, program + ": " + line + "\r\n");
  }
  // A report (Ctrl-C's echo is none) stays until read.
  const size_t said = output.size() - (shown_break ? echo.size() : 0);
  // An output of the echo alone leaves said at 0.
  if (said > 0 || !kept.empty() || !notices.empty()) HoldIfOwnConsole(program);
  ExitProcess(code);
}

}  // namespace winpc
