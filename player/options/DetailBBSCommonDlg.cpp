/*
 * Assembles the settings shared by both BBS views: four property pages and two hosted rule
 * editors. The pages and editors work on the caller's board and font records through pointers, so
 * these must outlive the tabs.
 */
#include "player/options/DetailBBSCommonDlg.h"

#include "views/ReplaceDlg.h"

namespace {

// The default rules are passed as a function and built when the editor's callback runs, so the
// callback carries no rule list of its own.
CHostedWidgetPage::Make RuleEditor(std::vector<utl::ReplaceElement>* rules,
                                   std::vector<utl::ReplaceElement> (*defaults)()) {
  return [rules, defaults](QWidget* parent) -> QWidget* {
    return new CReplaceDlg(*rules, [defaults](utl::ReplaceElementList& list) { list.Assign(defaults()); }, parent);
  };
}

}  // namespace

CDetailBBSCommonDlg::CDetailBBSCommonDlg(OptionPageState* states, sl::BoardConfig* board, sl::BoardFontConfig* fonts)
    : CTabHolderDlg(245),
      general(&states[0], board),
      network(&states[1], board),
      thread(&states[2], board),
      font(&states[3], fonts),
      urlRules(198, RuleEditor(&board->urlRules, &bbs::BoardControl::DefaultUrlRules)),
      messageRules(198, RuleEditor(&board->messageRules, &bbs::BoardControl::DefaultMessageRules)) {
  AddTab(&general, CBasePropDlg::kTabTemplate, L"全般");
  AddTab(&network, CBasePropDlg::kTabTemplate, L"ネットワーク");
  AddTab(&thread, CBasePropDlg::kTabTemplate, L"スレッド");
  AddTab(&font, CBasePropDlg::kTabTemplate, L"フォント");
  AddTab(&urlRules, 198, L"URL置換");
  AddTab(&messageRules, 198, L"レス本文置換");
}
