#pragma once

#include "recorder/dialogs/ConfigTabFlags.h"

// The filter editor's "お気に入り" page (dialog 149): not noTab, not noAll, exclusive, player.
// The exclusive box only counts for a filter with its own tab.
class CConfigTabDetail1 : public CConfigTabFlags {
public:
  explicit CConfigTabDetail1(QWidget* parent = nullptr);
  void EnableControls(bool on) override;
};
