/*
 * Moves the option dialog's values between the live settings and a detached copy, driven by two
 * tables that pair a member of one class with its namesake in the other. CopyIn fills the copy
 * before the dialog runs and CopyOut stores it back, both looping over the same tables, so a row
 * added there is carried in both directions. The yellow-page, player, tool and block lists have no
 * rows and are copied one by one after the table values.
 */
#include "recorder/settings/OptionValues.h"

#include "recorder/channels/UserAgent.h"
#include "recorder/settings/RecorderSettings.h"

namespace qvl::settings {

namespace {

// One row of a table: two member pointers of the same type T, so pairing a number with a text does
// not compile, while pairing two different numbers does.
template <class T>
struct Field {
  T RecorderSettings::*setting;
  T OptionValues::*value;
};

using R = RecorderSettings;
using O = OptionValues;

// BOOL settings share this table with the counts because BOOL is an int. A setting without a row
// would show the dialog its initial 0 and never be written back.
constexpr Field<int> kNumbers[] = {
    {&R::networkBaseSelectUserAgent, &O::networkBaseSelectUserAgent},
    {&R::networkGlobalEnableProxy, &O::networkGlobalEnableProxy},
    {&R::networkBaseTimeout, &O::networkBaseTimeout},
    {&R::networkGlobalGzip, &O::networkGlobalGzip},
    {&R::networkLocalTimeout, &O::networkLocalTimeout},
    {&R::downloadBaseSubFolder, &O::downloadBaseSubFolder},
    {&R::downloadFormatUnderbar, &O::downloadFormatUnderbar},
    {&R::downloadFormatFullwidth, &O::downloadFormatFullwidth},
    {&R::downloadLimitDownloadEnable, &O::downloadLimitDownloadEnable},
    {&R::downloadLimitDownloadMax, &O::downloadLimitDownloadMax},
    {&R::downloadLimitRetryMax, &O::downloadLimitRetryMax},
    {&R::downloadLimitRetryInterval, &O::downloadLimitRetryInterval},
    {&R::downloadLimitRetryEnableForeach, &O::downloadLimitRetryEnableForeach},
    {&R::downloadLimitRetryForeach, &O::downloadLimitRetryForeach},
    {&R::downloadLimitRetryStop, &O::downloadLimitRetryStop},
    {&R::downloadDivideEnableDuration, &O::downloadDivideEnableDuration},
    {&R::downloadDivideDuration, &O::downloadDivideDuration},
    {&R::downloadDivideEnableByteCount, &O::downloadDivideEnableByteCount},
    {&R::downloadDivideByteCount, &O::downloadDivideByteCount},
    {&R::shutdownOperationType, &O::shutdownOperationType},
    {&R::shutdownWaitEnable, &O::shutdownWaitEnable},
    {&R::shutdownWaitTime, &O::shutdownWaitTime},
    {&R::shutdownFinalizeEnable, &O::shutdownFinalizeEnable},
    {&R::shutdownInactiveEnable, &O::shutdownInactiveEnable},
    {&R::shutdownInactiveExecute, &O::shutdownInactiveExecute},
    {&R::shutdownInactiveExpire, &O::shutdownInactiveExpire},
    {&R::notifyAlarmEnable, &O::notifyAlarmEnable},
    {&R::notifyAlarmSystem, &O::notifyAlarmSystem},
    {&R::notifyYpSuccess, &O::notifyYpSuccess},
    {&R::notifyYpFail, &O::notifyYpFail},
    {&R::notifyBalloonEnable, &O::notifyBalloonEnable},
    {&R::notifyBalloonTimeout, &O::notifyBalloonTimeout},
    {&R::peercastBaseClose, &O::peercastBaseClose},
    {&R::peercastInfoRefresh, &O::peercastInfoRefresh},
    {&R::peercastInfoDelete, &O::peercastInfoDelete},
    {&R::playerAutoMax, &O::playerAutoMax},
    {&R::browserBaseDefault, &O::browserBaseDefault},
};

constexpr Field<std::wstring> kTexts[] = {
    {&R::networkBaseUserAgent, &O::networkBaseUserAgent},
    {&R::networkGlobalProxy, &O::networkGlobalProxy},
    {&R::networkBaseHost, &O::networkBaseHost},
    {&R::downloadBasePath, &O::downloadBasePath},
    {&R::downloadFormatFilename, &O::downloadFormatFilename},
    {&R::notifyAlarmPath, &O::notifyAlarmPath},
    {&R::peercastBasePath, &O::peercastBasePath},
    {&R::browserBasePath, &O::browserBasePath},
    {&R::browserOtherPath, &O::browserOtherPath},
    {&R::browserOtherUrl, &O::browserOtherUrl},
};

}  // namespace

void OptionValues::CopyIn(const RecorderSettings& from, OptionValues& to) {
  for (const auto& f : kNumbers) to.*f.value = from.*f.setting;
  // Text takes the text lock for each string, so a copy cannot catch one halfway through a
  // SetText.
  for (const auto& f : kTexts) to.*f.value = from.Text(f.setting);
  // Filled in this direction only; CopyOut leaves them out because the settings store the
  // selection number, not what it sends.
  for (int i = 0; i < 3; ++i) to.builtInUserAgents[i] = SelectUserAgent(i, L"");
  to.yellowPages.CopyFrom(from.yellowPages);
  to.players.CopyFrom(from.players);
  to.tools.CopyFrom(from.tools);
  to.blockList = from.blockList.GetItems();
}

void OptionValues::CopyOut(RecorderSettings& to) const {
  {
    // Workers read these values while we write them; one lock, so none sees half an OK.
    const auto lock = to.LockValues();
    for (const auto& f : kNumbers) to.*f.setting = this->*f.value;
    for (const auto& f : kTexts) to.*f.setting = this->*f.value;
  }
  // The lists are copied after the value lock is released, so a reader waiting for that lock does
  // not wait for them.
  to.yellowPages.CopyFrom(yellowPages);
  to.players.CopyFrom(players);
  to.tools.CopyFrom(tools);
  to.blockList.ReplaceItems(blockList);
}

}  // namespace qvl::settings
