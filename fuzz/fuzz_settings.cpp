// The settings file reader: any bytes as Config.ini give the defaults or the
// values they hold, and write back without trouble.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ProfileFile.h"

using orrimax::editor::ProfileFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ProfileFile ini =
      ProfileFile::FromData(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int i = 0; i < 11; ++i) ini.readInteger("GroupFilter", std::to_string(i), 1);
  ini.readString("Search", "Field1", u"");
  ini.readInteger("Search", "Col1", 2);
  ini.readString("Dialogs", "Open", u"fallback");
  ini.writeString("Search", "Field2", u"x");
  ini.text();
  return 0;
}
