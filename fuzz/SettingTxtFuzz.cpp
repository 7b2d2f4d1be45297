// SETTING.TXT (and Shitaraba's setting.cgi): each line read as a key and its value.
#include "fuzz/BoardFuzz.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(qvl::fuzz::Text(data, size));
  for (int codePage : {932, 51932}) {
    qvl::fuzz::ForEachLine(bytes, codePage, [codePage](const std::wstring& line) {
      std::wstring key, value;
      auto& board = codePage == 932 ? static_cast<bbs::BaseBBS&>(qvl::fuzz::TwoChannelBoard())
                                    : static_cast<bbs::BaseBBS&>(qvl::fuzz::ShitarabaBoard());
      board.ParseSettingLine(key, value, line);
    });
  }
  return 0;
}
