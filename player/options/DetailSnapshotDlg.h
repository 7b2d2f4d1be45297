/*
 * Declares a property page that edits a snapshot record through a bare pointer, so the record has
 * to outlive the page.
 */
#pragma once

#include "common/options/BasePropDlg.h"
#include "player/settings/DetailConfig.h"

// "スナップショット": where and how snapshots are saved.
class CDetailSnapshotDlg : public CBasePropDlg {
public:
  CDetailSnapshotDlg(OptionPageState* state, sl::DetailConfig::Snapshot* config)
      : CBasePropDlg(state), config_(config) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::DetailConfig::Snapshot* config_;
};
