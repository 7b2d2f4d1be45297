#pragma once

class QWebEngineProfile;
class ViewRequestGuard;
class ViewSchemeHandler;

// The one off-the-record web profile every board view shares, with our scheme and the guard
// that blocks every other request. Made on first use (after the application object).
class ViewProfile {
public:
  static QWebEngineProfile* Profile();
  static ViewSchemeHandler* Documents();
  static ViewRequestGuard* Guard();
};
