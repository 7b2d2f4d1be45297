#pragma once

#include "recorder/dialogs/ConfigTabFlags.h"

// The filter editor's "再生" page (dialog 218): the play, listener and relay conditions, each
// pair exclusive of each other.
class CConfigTabPlay : public CConfigTabFlags {
public:
  explicit CConfigTabPlay(QWidget* parent = nullptr);
};
