/*
 * Edits two rebuild switches and their times. The switches are tied to the record, but the times
 * pass through int members: TakeTimes fills them before the rows show them, and Apply writes them
 * back after the rows are stored.
 */
#include "player/options/DetailTypeWMVDlg.h"

#include <algorithm>
#include <climits>

#include "platform/ui/PropertyItem.h"

void CDetailTypeWMVDlg::TakeTimes() {
  // Capped before the cast: 3000000000 becomes 2147483647 instead of a negative number.
  packetTime_ = static_cast<int>(std::min<std::uint32_t>(record_->wmvPacketTime, INT_MAX));
  frameTime_ = static_cast<int>(std::min<std::uint32_t>(record_->wmvFrameTime, INT_MAX));
}

void CDetailTypeWMVDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  TakeTimes();
  Item* group = AddGroupRow(L"自動再構築(オンライン)");
  Item* packet = Operator().AddNameCheckNumber(record_->wmvPacketEnable,
                                               L"指定時間パケットを受け取らなかったら再構築(ミリ秒)", packetTime_, L"");
  packet->SetRange(1000, 600000);
  group->AddSubItem(packet);
  Item* frame = Operator().AddNameCheckNumber(record_->wmvFrameEnable,
                                              L"指定時間フレームが欠落し続けたら再構築(ミリ秒)", frameTime_, L"");
  frame->SetRange(1000, 600000);
  group->AddSubItem(frame);
}

void CDetailTypeWMVDlg::Apply() {
  // Store has to come first, as the lines below copy what the rows leave in the int members.
  Operator().Store();
  // Without the floor of 0, a value of -1 would turn into 4294967295.
  record_->wmvPacketTime = static_cast<std::uint32_t>(std::max(packetTime_, 0));
  record_->wmvFrameTime = static_cast<std::uint32_t>(std::max(frameTime_, 0));
}

void CDetailTypeWMVDlg::ResetToDefault() {
  const sl::TypeConfig d;
  record_->wmvPacketEnable = d.wmvPacketEnable;
  record_->wmvPacketTime = d.wmvPacketTime;
  record_->wmvFrameEnable = d.wmvFrameEnable;
  record_->wmvFrameTime = d.wmvFrameTime;
  // Refreshes the int members before Load, or the rows would show the old times.
  TakeTimes();
  Operator().Load();
}
