#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "platform/types/WinTypes.h"
#include "recorder/filters/ReserveList.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;
class CConfigReservePage;
class CConfigTabSearch1;
class CConfigTabSearch2;
class CConfigTabSearch3;
class CConfigTabSearch4;
class CConfigTabDetail1;
class CConfigTabDetail2;
class CConfigTabDetail3;
class CConfigTabDetail4;
class CConfigTabDetail5;
class CConfigTabDetail6;
class CConfigTabDetail7;
class CConfigTabDetail8;
class CConfigTabDetail9;
class CConfigTabDetail10;
class CConfigTabPlay;

// "フィルタ": the modal editor of one filter. It keeps copies of the filter's fields in its own
// members and in its pages' and never touches the filter list: the owner fills them (SetValues),
// runs the editor and reads them back (GetValues) only after OK. The object lives as long as its
// owner, so the editor reopens on the tabs last used.
class CConfigReserveDlg : public QDialog {
public:
  static constexpr int kIdConditionTab = 1045;
  static constexpr int kIdActionTab = 1054;
  static constexpr int kIdFavorite = 1063;
  static constexpr int kIdDownload = 1064;
  static constexpr int kIdIgnore = 1065;
  static constexpr int kIdName = 1073;

  explicit CConfigReserveDlg(QWidget* parent = nullptr);
  ~CConfigReserveDlg() override;

  // Every field of the filter into the members of the editor and its pages, and back.
  void SetValues(const CReserveList::CItem& filter);
  void GetValues(CReserveList::CItem& filter) const;
  // The list's normal colours, for the colour sample.
  void SetListColors(qvl::COLORREF text, qvl::COLORREF background);

  // Runs the editor modally: 1 (OK) or 2 (Cancel).
  int DoModal();
  // Members into the controls; DoModal runs it, tests call it without a loop.
  void OnInitDialog();
  // Controls back into the members; run when the dialog closes, on OK and on Cancel alike.
  void OnDestroy();

  void OnSelChangeConditionTab(int index);
  void OnSelChangeActionTab(int index);
  void OnActionCheck();
  void UpdateActionState();
  void EnablePages(bool on);

  QWidget* Control(int id) const;
  QTabWidget* ConditionTabs() const { return conditionTabs_; }
  QTabWidget* ActionTabs() const { return actionTabs_; }

  bool enable = false;
  bool favorite = false;
  bool download = false;
  bool ignore = false;
  std::wstring name;
  int lastConditionTab = 0;
  int lastActionTab = 0;

  // The pages, in tab order of their strips.
  CConfigTabSearch1* search1 = nullptr;
  CConfigTabSearch4* search4 = nullptr;
  CConfigTabSearch2* search2 = nullptr;
  CConfigTabSearch3* search3 = nullptr;
  CConfigTabDetail5* detail5 = nullptr;
  CConfigTabDetail6* detail6 = nullptr;
  CConfigTabDetail7* detail7 = nullptr;
  CConfigTabDetail10* detail10 = nullptr;
  CConfigTabDetail8* detail8 = nullptr;
  CConfigTabPlay* play = nullptr;
  CConfigTabDetail9* detail9 = nullptr;
  CConfigTabDetail1* detail1 = nullptr;
  CConfigTabDetail2* detail2 = nullptr;
  CConfigTabDetail3* detail3 = nullptr;
  CConfigTabDetail4* detail4 = nullptr;

  void done(int result) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLineEdit* nameEdit_ = nullptr;
  std::array<QCheckBox*, 3> actions_{};
  QTabWidget* conditionTabs_ = nullptr;
  QTabWidget* actionTabs_ = nullptr;
  std::array<CConfigReservePage*, 10> conditionPages_{};
  std::array<CConfigReservePage*, 5> actionPages_{};
  bool running_ = false;
};
