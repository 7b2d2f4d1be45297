/*
 * Takes everything needed to start a browser or program for one channel out of the channel list,
 * then performs the start later without that list. Make copies the texts and expands the templates
 * that must become a single address; Run uses only those copies, the app's settings and its base
 * path. A launch is therefore a snapshot: later changes to the channel do not reach it.
 */
#include "recorder/window/ChannelLaunch.h"

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/CommandTemplate.h"
#include "recorder/channels/HttpGetClient.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/ProgramLaunch.h"

std::optional<ChannelLaunch> ChannelLaunch::Make(const CChannelList& list, int channel, bool browser,
                                                 const std::wstring& path, const std::wstring& argumentTemplate,
                                                 bool connect, const std::wstring& node) {
  CChannelList::Texts texts;
  // Without the channel's texts there is nothing to expand, so the caller gets no launch at all.
  if (!list.GetTexts(channel, &texts)) return std::nullopt;
  ChannelLaunch launch;
  launch.browser = browser;
  launch.path = path;
  launch.argumentTemplate = argumentTemplate;
  launch.node = node;
  launch.fields.assign(texts.begin(), texts.end());
  launch.name = texts[CChannelList::kTextName];
  launch.tip = texts[CChannelList::kTextTip];
  list.GetFilterName(channel, &launch.filterName);
  list.GetYellowPageName(channel, &launch.ypName);
  list.GetYellowPageUrl(channel, &launch.ypUrl);
  // A failed expansion leaves an empty address instead of a half-filled one.
  if (browser && !ExpandCommandTemplate(argumentTemplate, launch.url, launch.fields, node, launch.filterName,
                                        launch.ypName, launch.ypUrl))
    launch.url.clear();
  // An empty connectUrl is also how Run knows that no connect was asked for.
  if (connect && !ExpandCommandTemplate(L"$x", launch.connectUrl, launch.fields, node, launch.filterName,
                                        launch.ypName, launch.ypUrl))
    launch.connectUrl.clear();
  return launch;
}

void ChannelLaunch::Run(CMainApp& app) const {
  if (!connectUrl.empty()) {
    CHttpGetClient client(app.GetUserAgentString(), app.settings.Value(&qvl::settings::RecorderSettings::networkLocalTimeout));
    // The result is dropped, so a failed connect does not hold back the launch below.
    client.Get(connectUrl);
  }
  std::wstring failure;
  if (browser)
    OpenUrlWithBrowser(app.settings, url, false, app.ProgramBase(), &failure);
  else
    StartChannelProgram(path, argumentTemplate, fields, node, filterName, ypName, ypUrl, app.ProgramBase(), &failure);
  app.ShowLaunchFailure(failure);
}
