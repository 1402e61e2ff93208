#pragma once
// TextLoader reads the game's data texts into dictionaries and writes chosen entries back.
//
// The format, line by line: "Key value", blank lines, "//" comments, and blocks "Name_Begin" ...
// "Name_End" whose lines form the dictionary Name. A value is a scalar (typed INT, FLOAT, BOOL or STRING
// by its text), a list "[a, b, c]" of scalars, or an inline dictionary "[#x: 1.0, #y: [1,2]]". Texts are
// UTF-8; every piece of syntax is ASCII. Lines end in LF or CR LF, the last one included.
//
// A key ends at a line break as well as at white space, so a key alone on its line is an error ("Missing
// value for ..."), and a block whose "Name_End" line never comes is an error naming the block's first
// line: neither fault can quietly swallow the lines that follow.
#include <string>
#include <string_view>
#include <vector>

#include "core/data/DicEntry.h"

namespace tolvar {

class TextLoader {
 public:
  // Inline dictionaries nest at most this deep; a deeper one is refused when read and when written.
  static constexpr int kMaxNesting = 256;

  // Everything here is static; constructing one raises a DataError saying so.
  TextLoader();

  // Stores every top-level entry of the text into the dictionary, replacing entries of the same name in
  // their place and leaving the others. On a fault raises DataError (with the line it was found on);
  // entries stored before the fault stay.
  static void LoadText(std::string_view textFileData, Dictionary& varDic);

  // The entries named by the dictionary's own "SaveList" (a LIST of STRING), one line each, CR LF.
  static std::string SaveText(const Dictionary& varDic);
  // The entries named in the list, in its order. A name that is not in the dictionary is logged and
  // skipped. Raises DataError for an entry that could not be read back as written (an empty dictionary,
  // a string or key the reader would take apart, a float that is not finite, a list inside a list).
  static std::string SaveText(const Dictionary& varDic, const std::vector<std::string>& saveList);
};

}  // namespace tolvar
