/*
 * Words the notice from the sizes alone: 50 PC rows on a 24-row terminal give "80x50 needed:
 * terminal too small".
 */
#include "platform/machine/too_small_notice.h"

namespace vpc {

namespace {
constexpr int kPcCols = 80;
}  // namespace

std::string TooSmallNotice(int pc_rows, int term_rows, int term_cols, const char* screen) {
  if (pc_rows <= term_rows && term_cols >= kPcCols) return std::string();
  return std::to_string(kPcCols) + "x" + std::to_string(pc_rows) + " needed: " + screen +
         " too small";
}

}  // namespace vpc
