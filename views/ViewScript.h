#pragma once

#include <QString>

// Our page script, run in its own world beside the web channel's: it reports link events and
// the scroll position, and offers the document operations the views call (append, scroll,
// class and counter rewrites, text search, selection and marking). It never evaluates page text.
class ViewScript {
public:
  static QString Source();
  static QString ChannelSource();  // qwebchannel.js
  // A JavaScript string literal of the text (JSON quoting), safe for any text.
  static QString Quote(const QString& text);
};
