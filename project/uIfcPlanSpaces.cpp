// project/uIfcPlanSpaces.cpp — whether each space of the model is heated, and the storeys' shares of the
// energy reference area counted again from the spaces' heating.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

#include <string>
#include <string_view>
#include <unordered_map>

using namespace uIfcImportInternal;

namespace {

// What a word of a space's name tells of its use.
enum class TUse {
  Firm,   // a garage, a carport, or unheated said outright: unheated whatever else the name says
  Place,  // a cellar, an attic, a winter garden, a shelter: unheated unless a room people stay in is named
  Room    // a room people stay in: heated, even below the ground or in a cellar
};
constexpr int kUses = 3;

// A word (or run of words) of a use as people write it; part: it also counts as a part of a word (German
// compounds, Russian endings).
struct TUseWord {
  const char* text;  // UTF-8
  bool part;
};

constexpr TUseWord kFirmWords[] = {
    // garages, carports
    {"garage", true},
    {"garages", false},
    {"einstellhalle", true},
    {"autounterstand", true},
    {"carport", true},
    {"carports", false},
    {"autorimessa", false},
    {"box auto", false},
    {"posto auto", false},
    {"garaje", false},
    {"cochera", false},
    {"aparcamiento", false},
    {"parking", false},
    {"гараж", true},
    {"автостоянка", true},
    // unheated
    {"non chauffé", false},
    {"non chauffée", false},
    {"non chauffés", false},
    {"non chauffées", false},
    {"unbeheizt", true},
    {"nicht beheizt", false},
    {"unheated", false},
    {"non riscaldato", false},
    {"non riscaldata", false},
    {"non riscaldati", false},
    {"no calefactado", false},
    {"no calefactada", false},
    {"sin calefacción", false},
    {"неотапливаем", true}};

constexpr TUseWord kPlaceWords[] = {
    // cellars
    {"cave", false},
    {"caves", false},
    {"cellier", false},
    {"keller", true},
    {"cellar", false},
    {"cellars", false},
    {"cantina", false},
    {"cantine", false},
    {"bodega", false},
    {"trastero", false},
    {"подвал", true},
    {"погреб", true},
    // attics, roof spaces
    {"combles", false},
    {"comble", false},
    {"grenier", false},
    {"galetas", false},
    {"dachboden", true},
    {"dachraum", true},
    {"spitzboden", true},
    {"estrich", true},
    {"attic", false},
    {"roof space", false},
    {"roof void", false},
    {"soffitta", false},
    {"sottotetto", false},
    {"desván", false},
    {"чердак", true},
    // winter gardens, shelters
    {"jardin d'hiver", false},
    {"wintergarten", true},
    {"winter garden", false},
    {"giardino d'inverno", false},
    {"jardín de invierno", false},
    {"schutzraum", true}};

constexpr TUseWord kRoomWords[] = {
    // French
    {"chambre", false},
    {"séjour", false},
    {"salon", false},
    {"bureau", false},
    {"bureaux", false},
    {"cuisine", false},
    {"bain", false},
    {"atelier", true},
    {"aménagé", false},
    {"aménagée", false},
    {"aménagés", false},
    {"aménagées", false},
    {"salle de jeux", false},
    {"habitable", false},
    // German
    {"zimmer", true},
    {"büro", true},
    {"küche", true},
    {"werkstatt", true},
    {"hobby", true},
    {"wohnen", true},
    {"wohnraum", true},
    {"aufenthalt", true},
    {"fitness", true},
    {"praxis", true},
    // English
    {"room", false},
    {"bedroom", false},
    {"living", false},
    {"office", false},
    {"study", false},
    {"studio", false},
    {"kitchen", false},
    {"bathroom", false},
    {"workshop", false},
    {"playroom", false},
    {"gym", false},
    // Italian
    {"stanza", false},
    {"camera", false},
    {"soggiorno", false},
    {"ufficio", false},
    {"cucina", false},
    {"bagno", false},
    {"laboratorio", false},
    {"taverna", false},
    // Spanish
    {"habitación", false},
    {"dormitorio", false},
    {"estudio", false},
    {"cocina", false},
    {"baño", false},
    {"oficina", false},
    {"taller", false},
    // Russian
    {"комнат", true},
    {"кабинет", true},
    {"офис", true},
    {"спальн", true},
    {"гостин", true},
    {"кухн", true},
    {"мастерск", true},
    {"детск", true}};

// A word of a list counts as a part of a word only from this many letters (after normalising): shorter
// parts are met in too many words by chance.
constexpr std::size_t kLeastPart = 4;
// The most words of a run a list holds ("salle de jeux", "giardino d inverno").
constexpr std::size_t kMostRunWords = 3;

// A text normalised for matching: its words (runs of letters and digits) one space apart, their accents
// and marks dropped, case folded, "ß" as "ss"; with umlauts, "ä", "ö", "ü" as German writes them without
// (written "ae", "oe", "ue": "Büro" as "Buero"), else as their letter ("Buro"); at most IfcSpaceNameChars
// characters of the text are read.
void normalise(QStringView text, std::u16string& out, std::vector<std::u16string_view>* words = nullptr,
               bool umlauts = true) {
  constexpr char16_t kDiaeresis = 0x0308;
  out.clear();
  const QString decomposed = text.left(IfcSpaceNameChars).toString().normalized(QString::NormalizationForm_D);
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // start, length of each word in out
  std::size_t start = 0;
  bool inWord = false;
  const auto endWord = [&] {
    if (inWord) spans.emplace_back(start, out.size() - start);
    inWord = false;
  };
  for (const QChar c : decomposed) {
    if (c.isMark()) {
      if (umlauts && inWord && c.unicode() == kDiaeresis &&
          (out.back() == u'a' || out.back() == u'o' || out.back() == u'u'))
        out.push_back(u'e');
      continue;
    }
    if (!c.isLetterOrNumber()) {
      endWord();
      continue;
    }
    if (!inWord) {
      if (!out.empty()) out.push_back(u' ');
      start = out.size();
      inWord = true;
    }
    const char16_t f = c.toCaseFolded().unicode();
    if (f == u'ß') {
      out += u"ss";
      continue;
    }
    out.push_back(f);
  }
  endWord();
  if (!words) return;
  words->clear();
  for (const auto& [first, length] : spans) words->emplace_back(out.data() + first, length);
}

// A clear height this little under IfcMinClearHeight is that height: models write lengths to the millimetre.
constexpr double kClearSlack = 0.001;
// A design temperature this little over IfcHeatedAbove is that temperature: a unit converted (50 °F written
// with a factor of 12 decimals) leaves such crumbs, and no design is given to the hundredth of a degree.
constexpr double kTemperatureSlack = 0.01;

struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
};
using TWordMap = std::unordered_map<std::u16string, TUse, TTextHash, std::equal_to<>>;

// The words of the lists, normalised, built once: whole words and runs, and those that count as parts.
class TUseWords {
 public:
  static const TUseWords& get() {
    static const TUseWords table;
    return table;
  }
  // The uses the words of a normalised text name: found[use] true for each.
  void find(const std::vector<std::u16string_view>& words, bool (&found)[kUses]) const {
    for (std::size_t i = 0; i < words.size(); ++i) {
      // Runs of words within the normalised text: one space apart.
      for (std::size_t k = 1; k <= kMostRunWords && i + k <= words.size(); ++k) {
        const std::u16string_view run(
            words[i].data(),
            std::size_t(words[i + k - 1].data() + words[i + k - 1].size() - words[i].data()));
        if (const auto w = FWhole.find(run); w != FWhole.end()) found[int(w->second)] = true;
      }
      const std::u16string_view word = words[i];
      for (std::size_t n = kLeastPart; n <= word.size(); ++n) {
        if (const auto w = FPart.find(word.substr(0, n)); w != FPart.end()) found[int(w->second)] = true;
        if (const auto w = FPart.find(word.substr(word.size() - n)); w != FPart.end())
          found[int(w->second)] = true;
      }
    }
  }

 private:
  TUseWords() {
    std::u16string key;
    const auto add = [&](const auto& list, TUse use) {
      for (const TUseWord& w : list)
        // As written with its umlauts, and without them ("Büro": "Buero" and "Buro").
        for (const bool umlauts : {true, false}) {
          normalise(QString::fromUtf8(w.text), key, nullptr, umlauts);
          FWhole.emplace(key, use);
          if (w.part && key.size() >= kLeastPart && key.find(u' ') == std::u16string::npos)
            FPart.emplace(key, use);
        }
    };
    add(kFirmWords, TUse::Firm);
    add(kPlaceWords, TUse::Place);
    add(kRoomWords, TUse::Room);
  }
  TWordMap FWhole, FPart;
};

QString spaceLabel(const TIfcSpace& sp) {
  const QString name = sp.name.trimmed(), longName = sp.longName.trimmed();
  if (longName.isEmpty() || longName == name)
    return name.isEmpty() ? QStringLiteral("#%1").arg(sp.entity) : IfcShortText(name);
  if (name.isEmpty()) return IfcShortText(longName);
  return IfcShortText(name + QStringLiteral(" ") + longName);
}

// A text of a space as its reason shows it.
QString shownText(const QString& text) {
  return IfcShortText(text.trimmed());
}

}  // namespace

TIfcSpaceHeating IfcSpaceHeatingOf(const TIfcSpace& space) {
  TIfcSpaceHeating h;
  if (space.winterTemperature) {
    h.reason = TIfcSpaceReason::Temperature;
    h.heated = *space.winterTemperature > IfcHeatedAbove + kTemperatureSlack;
    h.why = IfcTemperatureText(*space.winterTemperature);
    return h;
  }
  // The first text that names each use.
  const QString* named[kUses] = {nullptr, nullptr, nullptr};
  thread_local std::u16string normalised;
  thread_local std::vector<std::u16string_view> words;
  const TUseWords& table = TUseWords::get();
  for (const QString* text :
       {&space.name, &space.longName, &space.objectType, &space.reference, &space.category}) {
    if (text->isEmpty()) continue;
    normalise(*text, normalised, &words);
    bool found[kUses] = {false, false, false};
    table.find(words, found);
    for (int use = 0; use < kUses; ++use)
      if (found[use] && !named[use]) named[use] = text;
  }
  const QString* firm = named[int(TUse::Firm)];
  const QString* place = named[int(TUse::Place)];
  const QString* room = named[int(TUse::Room)];
  if (firm || (place && !room)) {
    h.reason = TIfcSpaceReason::Name;
    h.heated = false;
    h.why = shownText(firm ? *firm : *place);
    return h;
  }
  const std::optional<double> top = space.clearTopZ ? space.clearTopZ : space.topZ;
  if (space.baseZ && top && *top - *space.baseZ < IfcMinClearHeight - kClearSlack) {
    h.reason = TIfcSpaceReason::ClearHeight;
    h.heated = false;
    h.why = QString::number(*top - *space.baseZ, 'f', 2) + QStringLiteral(" m");
    return h;
  }
  if (room) {
    h.reason = TIfcSpaceReason::Use;
    h.why = shownText(*room);
  }
  return h;
}

QString IfcSpaceHeatingText(const TIfcSpaceHeating& h) {
  QString why;
  switch (h.reason) {
    case TIfcSpaceReason::Temperature:
      why = h.heated ? translated("IfcSpaceByTemperature", "température de conception %1").arg(h.why)
                     : translated("IfcSpaceByLowTemperature", "température de conception %1, pas plus de %2")
                           .arg(h.why, IfcTemperatureText(IfcHeatedAbove));
      break;
    case TIfcSpaceReason::Name:
      why = translated("IfcSpaceByName", "nommé « %1 »").arg(h.why);
      break;
    case TIfcSpaceReason::Use:
      why = translated("IfcSpaceByUse", "nommé « %1 », une pièce où l'on séjourne").arg(h.why);
      break;
    case TIfcSpaceReason::ClearHeight:
      why = translated("IfcSpaceByClearHeight", "hauteur libre %1, moins de 1,0 m").arg(h.why);
      break;
    case TIfcSpaceReason::Default:
      why = translated("IfcSpaceByDefault", "rien ne dit le contraire");
      break;
    case TIfcSpaceReason::Chosen:
      why = translated("IfcSpaceChosen", "choisi dans la revue");
      break;
  }
  return translated("IfcRemark", "%1 : %2")
      .arg(h.heated ? translated("IfcSpaceHeated", "chauffé") : translated("IfcSpaceUnheated", "non chauffé"),
           why);
}

std::vector<TIfcSpaceChoice> IfcPlanSpaces(const TIfcModel& model) {
  std::vector<TIfcSpaceChoice> out;
  out.reserve(model.spaces.size());
  for (const TIfcSpace& sp : model.spaces) {
    TIfcSpaceChoice c;
    c.entity = sp.entity;
    c.name = spaceLabel(sp);
    c.storey = sp.storey >= 0 && sp.storey < int(model.storeys.size()) ? sp.storey : -1;
    c.heating = c.found = IfcSpaceHeatingOf(sp);
    const bool outline = c.storey >= 0 && model.storeys[size_t(c.storey)].outline != TIfcOutlineSource::None;
    c.area = outline ? sp.withinOutline.value_or(0) : sp.netFloorArea.known() ? sp.netFloorArea.value : 0;
    out.push_back(c);
  }
  return out;
}

std::vector<int> IfcFollowSpaceHeating(const TIfcModel& model, TIfcImportPlan& plan,
                                       const std::vector<bool>& setByUser) {
  const std::vector<TIfcElementSituation> situations = IfcElementSituations(model, plan.spaces);
  const auto sameAs = [](const TIfcElementSituation& a, const TIfcElementSituation& b) {
    return a.situation == b.situation && a.contradicted == b.contradicted && a.proposed == b.proposed &&
           a.found == b.found;
  };
  const auto take = [](TIfcElementGroup& g, const TIfcElementSituation& s) {
    g.situation = s.situation;
    g.contradicted = s.contradicted;
    g.proposed = s.proposed;
    g.found = s.found;
  };
  std::vector<int> changed;
  const size_t groups = plan.groups.size();
  for (size_t gi = 0; gi < groups; ++gi) {
    if (gi < setByUser.size() && setByUser[gi]) continue;
    TIfcElementGroup& g = plan.groups[gi];
    std::vector<int> elements = std::move(g.elements);
    g.elements.clear();
    // The elements, each with its situation now, in runs of one situation: the group keeps the first
    // situation's, the others go to groups of their own.
    std::vector<std::pair<TIfcElementSituation, std::vector<int>>> runs;
    for (const int e : elements) {
      if (e < 0 || size_t(e) >= situations.size()) continue;
      const TIfcElementSituation& s = situations[size_t(e)];
      auto run = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return sameAs(r.first, s); });
      if (run == runs.end()) run = runs.insert(runs.end(), {s, {}});
      run->second.push_back(e);
    }
    const TIfcElementSituation was{g.situation, g.contradicted, g.proposed, g.found};
    if (runs.empty() || (runs.size() == 1 && sameAs(runs.front().first, was))) {
      g.elements = std::move(elements);
      continue;
    }
    changed.push_back(int(gi));
    const TIfcElementGroup pattern = g;
    // A name told apart by its situation ("Wall (Against an unheated room)") takes the new one.
    const auto named = [](TIfcSituation s) { return QStringLiteral(" (") + IfcSituationText(s) + u')'; };
    const bool namedBySituation = pattern.name.endsWith(named(was.situation));
    const QString base = namedBySituation ? pattern.name.chopped(named(was.situation).size()) : pattern.name;
    for (size_t r = 0; r < runs.size(); ++r) {
      TIfcElementGroup part = pattern;
      take(part, runs[r].first);
      part.elements = std::move(runs[r].second);
      // The area and the U-values the model states, of its own elements.
      part.statedUMin = part.statedUMax = 0;
      if (!part.isOpening()) {
        part.area = 0;
        part.areaOrigin = TIfcFigureOrigin::Quantity;
      }
      for (const int e : part.elements) {
        const TIfcElement& el = model.elements[size_t(e)];
        if (el.thermalTransmittance) {
          const double u = *el.thermalTransmittance;
          part.statedUMin = part.statedUMax > 0 ? std::min(part.statedUMin, u) : u;
          part.statedUMax = std::max(part.statedUMax, u);
        }
        if (!part.isOpening()) {
          if (el.area.known()) part.area += el.area.value;
          part.areaOrigin = weaker(part.areaOrigin, IfcFigureOriginOf(el.area.source));
        }
      }
      if (r == 0) {
        if (namedBySituation) part.name = base + named(part.situation);
        g = std::move(part);
        continue;
      }
      part.name = base + named(part.situation);
      plan.groups.push_back(std::move(part));
      changed.push_back(int(plan.groups.size() - 1));
    }
  }
  return changed;
}

void IfcRecountEnergyReference(TIfcImportPlan& plan) {
  std::vector<bool> spaced(plan.eraStoreys.size(), false), anyHeated(plan.eraStoreys.size(), false);
  for (TIfcEraStorey& row : plan.eraStoreys) {
    row.unheatedArea = 0;
    row.leftOut.clear();
  }
  for (const TIfcSpaceChoice& sp : plan.spaces) {
    if (sp.storey < 0 || sp.storey >= int(plan.eraStoreys.size())) continue;
    TIfcEraStorey& row = plan.eraStoreys[size_t(sp.storey)];
    spaced[size_t(sp.storey)] = true;
    if (sp.heating.heated) {
      anyHeated[size_t(sp.storey)] = true;
      continue;
    }
    row.unheatedArea += sp.area;
    row.leftOut << translated("IfcSpaceLeftOut", "« %1 » %2").arg(sp.name, IfcSpaceHeatingText(sp.heating));
  }
  bool storeysTell = false;
  double era = 0;
  for (size_t st = 0; st < plan.eraStoreys.size(); ++st) {
    TIfcEraStorey& row = plan.eraStoreys[st];
    row.heated = row.withRooms && (spaced[st] ? bool(anyHeated[st]) : !row.belowGround);
    storeysTell = storeysTell || row.outline != TIfcOutlineSource::None || row.spacesArea > 0;
    era += row.area();
  }
  if (storeysTell) plan.energyReferenceArea = era;
}
