#pragma once

#include <string>

namespace utl {

// The rows of an editable list as the generic list control sees them: a count, cell texts, an
// optional check box per row, and the row commands. Indexes out of range are refused.
class ITemplateList {
public:
  virtual ~ITemplateList() = default;

  virtual int Size() const = 0;
  virtual bool Empty() const = 0;
  virtual void Add() = 0;
  virtual bool Duplicate(int index) = 0;
  virtual bool Remove(int index) = 0;
  virtual bool MoveUp(int index) = 0;
  virtual bool MoveDown(int index) = 0;
  virtual bool IsChecked(int index) const = 0;
  virtual bool ToggleCheck(int index) = 0;
  virtual std::wstring GetText(int index, int column) const = 0;
};

}  // namespace utl
