/*
 * Creates property rows, ties each one to the address of a variable and copies values between the
 * two. The functions that make a row pass it through Bind, which notes its kind, id and pointers
 * in bindings_. Store and Load walk that list, look up each row in the grid by id and cast the
 * untyped pointer according to the kind. The variables therefore have to stay at their addresses
 * for as long as either may run.
 */
#include "common/options/MFCPropertyGridOperator.h"

#include "platform/ui/PropertyGrid.h"
#include "platform/ui/PropertyItem.h"

using qvl::ui::PropertyItem;

// The id is the binding's position plus one. A group uses up a number too but puts 0 on its row: a
// group followed by two checks gives item data 0, 2 and 3. The kind must match the real type
// behind value, since nothing else records it.
PropertyItem* CMFCPropertyGridOperator::Bind(PropertyItem* item, int kind, bool* check, void* value) {
  PropertyBinding binding{kind, static_cast<int>(bindings_.size()) + 1, check, value};
  bindings_.push_back(binding);
  item->SetData(kind == kGroup ? 0 : binding.id);
  if (check) item->SetNameCheck(*check);
  return item;
}

PropertyItem* CMFCPropertyGridOperator::AddGroup(const std::wstring& name) {
  return Bind(PropertyItem::Group(name), kGroup, nullptr, nullptr);
}

// The pages pass their groups here and hang the other rows beneath them with AddSubItem.
void CMFCPropertyGridOperator::AddProperty(PropertyItem* item) {
  if (grid_) grid_->AddProperty(item);
}

PropertyItem* CMFCPropertyGridOperator::AddString(const std::wstring& name, std::wstring& value,
                                                  const std::wstring& description) {
  return Bind(PropertyItem::Text(name, value, description), kString, nullptr, &value);
}

PropertyItem* CMFCPropertyGridOperator::AddFileWithFilter(const std::wstring& name, std::wstring& value,
                                                          const std::wstring& defaultExtension,
                                                          const std::wstring& filter,
                                                          const std::wstring& description) {
  // File and folder rows are bound as kString because their value is a path read and set as text,
  // just like a plain text row.
  return Bind(PropertyItem::File(name, value, defaultExtension, filter, description), kString, nullptr, &value);
}

PropertyItem* CMFCPropertyGridOperator::AddFolder(const std::wstring& name, std::wstring& value,
                                                  const std::wstring& title, const std::wstring& description) {
  return Bind(PropertyItem::Folder(name, value, title, description), kString, nullptr, &value);
}

// One row serves two variables: the check beside the name goes to check, the text to value.
PropertyItem* CMFCPropertyGridOperator::AddNameCheck(bool& check, const std::wstring& name, std::wstring& value,
                                                     const std::wstring& description) {
  return Bind(PropertyItem::Text(name, value, description), kNameCheck, &check, &value);
}

PropertyItem* CMFCPropertyGridOperator::AddFont(const std::wstring& name, qvl::LOGFONTW& value,
                                                const std::wstring& description) {
  return Bind(PropertyItem::Font(name, value, description), kFont, nullptr, &value);
}

PropertyItem* CMFCPropertyGridOperator::AddCombo(const std::wstring& name, int& value,
                                                 const std::wstring& description) {
  return Bind(PropertyItem::Choice(name, value, description), kCombo, nullptr, &value);
}

PropertyItem* CMFCPropertyGridOperator::AddColor(const std::wstring& name, qvl::COLORREF& value,
                                                 const std::wstring& description) {
  return Bind(PropertyItem::Color(name, value, description), kColor, nullptr, &value);
}

PropertyItem* CMFCPropertyGridOperator::AddNameCheckColor(bool& check, const std::wstring& name,
                                                          qvl::COLORREF& value, const std::wstring& description) {
  return Bind(PropertyItem::Color(name, value, description), kNameCheckColor, &check, &value);
}

PropertyItem* CMFCPropertyGridOperator::AddNumber(const std::wstring& name, int& value,
                                                  const std::wstring& description) {
  return Bind(PropertyItem::Number(name, value, description), kNumber, nullptr, &value);
}

PropertyItem* CMFCPropertyGridOperator::AddNameCheckNumber(bool& check, const std::wstring& name, int& value,
                                                           const std::wstring& description) {
  return Bind(PropertyItem::Number(name, value, description), kNameCheckNumber, &check, &value);
}

PropertyItem* CMFCPropertyGridOperator::AddCheck(const std::wstring& name, bool& value,
                                                 const std::wstring& description) {
  return Bind(PropertyItem::Bool(name, value, description), kCheck, nullptr, &value);
}

// Does nothing without a grid, which is the state before the page's window is made and after
// OnDestroy has detached it.
void CMFCPropertyGridOperator::Store() {
  if (!grid_) return;
  for (const PropertyBinding& binding : bindings_) {
    // This relies on the order of the enum: kString (2) to kCheck (10) carry a value, while kGroup
    // (1) falls outside and has a null pointer. A new kind needs a number inside the range and a
    // case in both switches.
    if (binding.kind < kString || binding.kind > kCheck) continue;
    // The row is looked up afresh rather than kept as a pointer, so a row that has left the grid
    // is skipped and its variable keeps its value.
    PropertyItem* item = grid_->FindItemByData(binding.id);
    if (!item) continue;
    // Written apart from the value, so a row whose name is unchecked still stores what it holds.
    if (binding.check) *binding.check = item->Check();
    switch (binding.kind) {
      case kString:
      case kNameCheck:
        *static_cast<std::wstring*>(binding.value) = item->TextValue();
        break;
      case kFont:
        *static_cast<qvl::LOGFONTW*>(binding.value) = item->FontValue();
        break;
      case kColor:
      case kNameCheckColor:
        *static_cast<qvl::COLORREF*>(binding.value) = item->ColorValue();
        break;
      case kCombo:
      case kNumber:
      case kNameCheckNumber:
        *static_cast<int*>(binding.value) = item->NumberValue();
        break;
      case kCheck:
        *static_cast<bool*>(binding.value) = item->BoolValue();
        break;
      default:
        break;
    }
  }
}

// The reverse of Store, with the same filter and the same casts, so the two must be changed
// together. Edits not yet stored are overwritten in the rows.
void CMFCPropertyGridOperator::Load() {
  if (!grid_) return;
  for (const PropertyBinding& binding : bindings_) {
    if (binding.kind < kString || binding.kind > kCheck) continue;
    PropertyItem* item = grid_->FindItemByData(binding.id);
    if (!item) continue;
    if (binding.check) item->SetCheck(*binding.check);
    switch (binding.kind) {
      case kString:
      case kNameCheck:
        item->SetTextValue(*static_cast<std::wstring*>(binding.value));
        break;
      case kFont:
        item->SetFontValue(*static_cast<qvl::LOGFONTW*>(binding.value));
        break;
      case kColor:
      case kNameCheckColor:
        item->SetColorValue(*static_cast<qvl::COLORREF*>(binding.value));
        break;
      case kCombo:
      case kNumber:
      case kNameCheckNumber:
        item->SetNumberValue(*static_cast<int*>(binding.value));
        break;
      case kCheck:
        item->SetBoolValue(*static_cast<bool*>(binding.value));
        break;
      default:
        break;
    }
  }
}
