/*
 * Builds the switches tab, then a tab with a rule editor for each field, all over one record owned
 * elsewhere.
 */
#include "player/options/DisplayInformationDlg.h"

#include "views/ReplaceDlg.h"

CDisplayInformationDlg::CDisplayInformationDlg(OptionPageState* state, sl::InformationConfig* config)
    : CTabHolderDlg(kTemplateId), general(state, config) {
  AddTab(&general, CBasePropDlg::kTabTemplate, L"全般");
  for (int f = 0; f < sl::InformationConfig::kFields; ++f) {
    auto* rules = &config->rules[static_cast<std::size_t>(f)];
    // The factory holds a pointer into `config`, so the record has to outlive the page.
    rules_.push_back(std::make_unique<CHostedWidgetPage>(198, [rules, f](QWidget* parent) -> QWidget* {
      // A field's defaults come from a fresh record: only the genre has a rule.
      return new CReplaceDlg(*rules, [f](utl::ReplaceElementList& list) {
        // Restores this field's list alone; the other fields keep their rules.
        list.Assign(sl::InformationConfig().rules[static_cast<std::size_t>(f)]);
      }, parent);
    }));
    AddTab(rules_.back().get(), 198, kFieldLabels[static_cast<std::size_t>(f)]);
  }
}
