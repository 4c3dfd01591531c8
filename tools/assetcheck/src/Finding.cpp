/*
 * Joins the parts of a finding into one line and leaves out the empty ones.
 */
#include "Finding.h"

std::string describe(const Finding& f) {
    std::string line = f.packPath + ": " + f.problem;
    if (!f.detail.empty()) line += " (" + f.detail + ")";
    if (!f.referrer.empty()) line += "; named by " + f.referrer;
    if (!f.origin.empty()) line += "; " + f.origin;
    return line;
}
