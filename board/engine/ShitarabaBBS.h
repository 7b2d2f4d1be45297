#pragma once

#include "board/engine/BaseBBS.h"

namespace bbs {

// A Shitaraba board: settings through setting.cgi, posts through rawmode.cgi fetched from
// the next res number, EUC-JP texts.
class ShitarabaBBS : public BaseBBS {
public:
  ShitarabaBBS(const std::wstring& address, const std::wstring& userAgent, const network::ProxySettings& proxy,
               int timeout, utl::SyncLog* log = nullptr, int logType = utl::kLogBBS);
  ~ShitarabaBBS() override;

  int DownloadDat(const DatRequest& request, const std::wstring& userAgent, const network::ProxySettings& proxy,
                  int timeout, int& status, DatAnswer& answer) const override;
  bool ParseResLine(ResInfo& res, std::wstring_view line) override;
  bool ParseSubjectLine(ThreadInfo& thread, const std::wstring& line) override;
  std::string PostBody(const std::wstring& name, const std::wstring& mail, const std::wstring& message) const override;
  std::wstring BoardUrl() const override;
  std::wstring ThreadUrl() const override;
  std::wstring SettingUrl() const override;
  std::wstring SubjectUrl() const override;
  std::wstring DatUrl() const override;
  std::wstring PostUrl() const override;

protected:
  // A rawmode line starts with its number.
  bool LooksLikeData(std::string_view bytes) const override;
  bool NumberedLines() const override { return true; }
};

}  // namespace bbs
