#pragma once
// A table as a CSV file that a spreadsheet on a Chinese Windows opens as it is: UTF-8 behind a
// byte-order mark (without one it reads the bytes as GBK), lines ended by "\r\n", a field quoted
// when it holds a comma, a quote, a line break or space at either end.
#include <string>
#include <vector>

namespace velquin {

using CsvRow = std::vector<std::string>;  // UTF-8 fields

std::string csvDocument(const std::vector<CsvRow>& rows);

}  // namespace velquin
