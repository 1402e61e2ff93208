#pragma once
// A data fault together with the text it was found in, so that start-up and the data tools can say
// "Data/Globals.txt, line 12: ..." instead of a bare message.
#include <string>
#include <string_view>

#include "core/data/DataError.h"
#include "core/data/DataTools.h"

namespace tolvar {

class DataFileError : public DataError {
 public:
  DataFileError(std::string file, const DataError& error)
      : DataError(error.what(), error.Line()), file_(std::move(file)) {}

  const std::string& File() const { return file_; }
  // "<file>, line <n>: <message>", or "<file>: <message>" when the fault has no line.
  std::string Describe() const { return DescribeDataError(file_, *this); }

 private:
  std::string file_;
};

}  // namespace tolvar
