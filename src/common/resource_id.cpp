#include "common/resource_id.hpp"

#include <array>
#include <utility>

namespace quarnex {
namespace {

using enum ResourceId;

// In the order of the enumeration, so that a resource is its own index.
constexpr std::array<std::pair<ResourceId, std::string_view>, 32> kResourceNames = {{
    {ArcInfo, "ARCINFO"},
    {BmpWin256, "BMPWIN256"},
    {BrowseWindow, "BROWSEWINDOW"},
    {CopyOk, "COPYOK"},
    {DescSrch, "DESCSRCH"},
    {DoCopy, "DOCOPY"},
    {FileFind, "FILEFIND"},
    {FontDlg, "FONTDLG"},
    {HPrescan, "HPRESCAN"},
    {HypLoad, "HYPLOAD"},
    {HypSrch, "HYPSRCH"},
    {Indexing, "INDEXING"},
    {Pbox2, "PBOX2"},
    {Pbox3, "PBOX3"},
    {PickDir, "PICKDIR"},
    {PlayerBox, "PLAYERBOX"},
    {PleaseWait, "PLEASEWAIT"},
    {Prefs, "PREFS"},
    {ProgStat, "PROGSTAT"},
    {RwSetDrive, "RWSETDRIVE"},
    {RwSetSort, "RWSETSORT"},
    {RwStandGeni, "RWSTANDGENI"},
    {RwStandLoad, "RWSTANDLOAD"},
    {RwStandSeti, "RWSTANDSETI"},
    {RwZipView, "RWZIPVIEW"},
    {ShelfWindow, "SHELFWINDOW"},
    {SrchOvr, "SRCHOVR"},
    {TextSearch, "32528"},
    {TextViewer, "TEXTVIEWER"},
    {VirusInfo, "VIRUSINFO"},
    {WavPlay, "WAVPLAY"},
    {ZipInfo, "ZIPINFO"},
}};

constexpr bool InEnumerationOrder() {
  for (std::size_t i = 0; i < kResourceNames.size(); ++i) {
    if (static_cast<std::size_t>(kResourceNames[i].first) != i) return false;
  }
  return kResourceNames.back().first == ZipInfo;
}
static_assert(InEnumerationOrder(), "one line per resource, in the order of the enumeration");

constexpr std::array<ResourceId, kResourceNames.size()> AllIds() {
  std::array<ResourceId, kResourceNames.size()> ids{};
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = kResourceNames[i].first;
  return ids;
}
constexpr auto kAllResources = AllIds();

}  // namespace

std::span<const ResourceId> AllResources() { return kAllResources; }

std::string_view ResourceName(ResourceId resource) {
  const auto index = static_cast<std::size_t>(resource);
  return index < kResourceNames.size() ? kResourceNames[index].second : std::string_view();
}

std::optional<ResourceId> ResourceByName(std::string_view name) {
  for (const auto& [id, text] : kResourceNames) {
    if (text == name) return id;
  }
  return std::nullopt;
}

}  // namespace quarnex
