#pragma once
// The program's windows and dialogs by resource. Each has its resource name
// (a dialog template src/resources/NAME.ui, or the name a front end
// registers a view of its own under); the names are data of one table, and
// code names a resource only by its enumerator.
#include <optional>
#include <span>
#include <string_view>

namespace quarnex {

enum class ResourceId {
  ArcInfo,       // "ARCINFO": archive information
  BmpWin256,     // "BMPWIN256": a bitmap viewer (a view of its own)
  BrowseWindow,  // "BROWSEWINDOW": a browse window (a view of its own)
  CopyOk,        // "COPYOK": Confirm Copy
  DescSrch,      // "DESCSRCH": the Description Search progress
  DoCopy,        // "DOCOPY": the copy progress
  FileFind,      // "FILEFIND": the File Find progress
  FontDlg,       // "FONTDLG": Select Font
  HPrescan,      // "HPRESCAN": the HyperSearch prescan progress
  HypLoad,       // "HYPLOAD": loading HyperSearch data
  HypSrch,       // "HYPSRCH": the HyperSearch query
  Indexing,      // "INDEXING": indexing a disc without an index
  Pbox2,         // "PBOX2": Sound Players
  Pbox3,         // "PBOX3": Sound Players (2 of 2)
  PickDir,       // "PICKDIR": Pick Directory
  PlayerBox,     // "PLAYERBOX": Graphics Viewers
  PleaseWait,    // "PLEASEWAIT": the small "Please Wait" window of the main frame (a view of its own)
  Prefs,         // "PREFS": Preferences
  ProgStat,      // "PROGSTAT": a status window
  RwSetDrive,    // "RWSETDRIVE": Set CD-ROM Letter
  RwSetSort,     // "RWSETSORT": Set Sort Options
  RwStandGeni,   // "RWSTANDGENI": StandBy while a directory loads
  RwStandLoad,   // "RWSTANDLOAD": StandBy while the catalog opens
  RwStandSeti,   // "RWSTANDSETI": StandBy while a search result loads
  RwZipView,     // "RWZIPVIEW": archive contents
  ShelfWindow,   // "SHELFWINDOW": the shelf window (a view of its own)
  SrchOvr,       // "SRCHOVR": Search Overflow
  TextSearch,    // "32528": the text reader's Search dialog
  TextViewer,    // "TEXTVIEWER": a text reader (a view of its own)
  VirusInfo,     // "VIRUSINFO": virus information
  WavPlay,       // "WAVPLAY": the sound player (a view of its own)
  ZipInfo,       // "ZIPINFO": UnZipping File
};

// Every resource, in the order of the enumeration.
std::span<const ResourceId> AllResources();
// "PICKDIR" for ResourceId::PickDir.
std::string_view ResourceName(ResourceId resource);
// The resource of that name (exact, upper case), or nothing.
std::optional<ResourceId> ResourceByName(std::string_view name);

}  // namespace quarnex
