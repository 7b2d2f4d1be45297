#pragma once

#include <initializer_list>
#include <vector>

#include "recorder/dialogs/ConfigReservePage.h"

// A filter editor page made of check boxes, one per flag of the filter (some shown inverted),
// under a fixed text.
class CConfigTabFlags : public CConfigReservePage {
public:
  struct Flag {
    int id;
    const wchar_t* caption;
    bool CReserveList::CItem::*field;
    bool inverted;  // the box shows the opposite of the field
  };

  CConfigTabFlags(const wchar_t* text, std::initializer_list<Flag> flags, QWidget* parent);

  void Load(const CReserveList::CItem& filter) override;
  void Store(CReserveList::CItem& filter) const override;
  void OnInitPage() override;
  void OnDestroyPage() override;
  void EnableControls(bool on) override;

  // The fields in the order of the boxes, in the field's own sense.
  std::vector<bool> values;

protected:
  const std::vector<Flag>& Flags() const { return flags_; }

private:
  std::vector<Flag> flags_;
};
