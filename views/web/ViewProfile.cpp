/*
 * Builds the web profile on the first call to any accessor and hands out its parts from then on.
 * Documents come from the scheme handler, while the guard sees requests and the settings narrow
 * what a page can do. All three accessors read one static Shared, so they always speak of the same
 * profile.
 */
#include "views/web/ViewProfile.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "views/web/ViewRequestGuard.h"
#include "views/web/ViewSchemeHandler.h"

namespace {

struct Shared {
  QWebEngineProfile* profile = nullptr;
  ViewSchemeHandler* documents = nullptr;
  ViewRequestGuard* guard = nullptr;
};

// The static's initializer runs once, even if threads race to it; later calls only return the
// reference.
Shared& Instance() {
  static Shared shared = [] {
    Shared s;
    // Owned by the application object, which must therefore exist by now: with a null parent
    // nothing would delete the profile. The handler and the guard are its children and go with it,
    // so the pointers in Shared must not be used after that.
    s.profile = new QWebEngineProfile(QCoreApplication::instance());
    s.profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    s.profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    s.documents = new ViewSchemeHandler(s.profile);
    s.profile->installUrlSchemeHandler(ViewSchemeHandler::kScheme, s.documents);
    s.guard = new ViewRequestGuard(s.profile);
    s.profile->setUrlRequestInterceptor(s.guard);
    auto* settings = s.profile->settings();
    // Script of the page itself (a post) never runs; ours runs in its own world.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // A load that fails leaves no error page of the engine's in the view.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    return s;
  }();
  return shared;
}

}  // namespace

QWebEngineProfile* ViewProfile::Profile() { return Instance().profile; }
ViewSchemeHandler* ViewProfile::Documents() { return Instance().documents; }
ViewRequestGuard* ViewProfile::Guard() { return Instance().guard; }
