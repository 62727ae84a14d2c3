// The XLSX reader where the build has no zip library (the Windows build): the user is told to
// bring the results as CSV instead.

#include "base/error.hpp"
#include "importing/spreadsheet.hpp"

namespace dezamar {

ImportRows read_spreadsheet(std::string_view) {
  throw Error(
      "Esta versão do programa não lê planilhas XLSX: salve a planilha como CSV e importe o "
      "arquivo CSV.");
}

}  // namespace dezamar
