#pragma once

class CChannelList;
class CReserveList;

// The pass after every change that can alter what the filters select (a refresh, a new relay
// status, changed settings or filters, a channel played by hand): the filter pass over a private
// copy of the channel list, the download rows brought up to date from the copy's live channels,
// and the copy published as the channel list. With clearNew (the first list after start-up,
// unless asked otherwise) no channel and no download row is new. The download rows' count.
int ApplyChannelState(CChannelList& channels, CChannelList& downloads, const CReserveList& filters, bool clearNew);

// The same pass over a list no other thread reads yet (a refresh's own copy, before it is
// published): its items are written in place.
int ApplyChannelStateInPlace(CChannelList& channels, CChannelList& downloads, const CReserveList& filters, bool clearNew);
