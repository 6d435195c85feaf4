/*
 * Builds the Chinese notice that gives the needed and the current window size as columns x rows.
 */
#include "shell/platform/terminal.h"

namespace plat {

std::string too_small_message(const TerminalNeeds& needs, int cols, int rows) {
    return "窗口太小:需要" + std::to_string(needs.cols) + "x" + std::to_string(needs.rows) + ",当前" +
           std::to_string(cols) + "x" + std::to_string(rows) + ",请放大窗口";
}

}  // namespace plat
