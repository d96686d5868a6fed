// project/uIfcMaterialKinds.cpp — the kind of material a name tells and the library records of each kind, the
// library index.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

namespace {

// A kind of material: the words that tell it and the library records it proposes ('|' between; the record
// with the layer of nearest thickness). Words are matched in the normalised name (lower case, no accents,
// anything but letters and digits a space) as whole words, in any of the program's languages, English and
// Spanish: an alternative of several words ("laine roche") needs each of them as a word of the name, in any
// order; a word matches itself or its plural in s. A '*' before a word matches the end of a word, after it
// the start: German compounds (Leichtbeton, Hochlochziegel, Holzfaserplatte) are told by their head or their
// first part.
struct TMaterialKindRow {
  const char* words;
  const char* records;
};

// Studs with the cavity between them, taken as an unventilated air layer.
constexpr char kStudWords[] =
    "metal stud|stud layer|metallstander*|standerwerk|montant metallique|ossature metallique|"
    "montante metallico|montanti metallici|perfil metalico|montante metalico|firring|furring|"
    "metal furring|fourrure|fourrures|profil fourrure|sottostruttura metallica|rastrel|rastreles";

// Air, told only where a name tells no material.
constexpr char kAirWords[] =
    "air|luft|*luftschicht|aire|aria|airspace|air space|lame air|intercapedine|camara|cavity";

// Steel, in the kind table and in the names of the library's metal records.
constexpr char kSteelWords[] = "steel|*stahl|acier|acciaio|acero";

// The rows whose records a qualifier of the name chooses between (see kindQualifiers).
constexpr char kConcreteWords[] = "concrete|*beton|calcestruzzo|hormigon";
constexpr char kTimberWords[] =
    "timber|wood|lumber|softwood|*holz|holz|bois|legno|madera|joist|rafter|*balken|solive|chevron|travetto|"
    "vigueta|spruce|fichte*|epicea|abete|pino|pine|pin|pinus|fir|tanne|sapin|kiefer*|fohre*|douglas*|"
    "hemlock|cedar|zeder|cedre|cedro|arve|zirbe";
constexpr char kTileWords[] =
    "ceramic|tile|fliese*|*fliese|keramik*|carrelage|ceramique|cerame|carreau|piastrella|piastrelle|"
    "ceramica|azulejo|baldosa";
constexpr char kInsulationWords[] =
    "insulation|*dammung|*daemmung|isolant|isolation|isolamento|isolante|aislamiento|aislante|"
    "isoliermaterial|*isolierung|*dammstoff";

// Hardwood species and words, in English, German, French, Italian and Spanish (Italian "acero", maple, is
// Spanish steel: left out).
constexpr char kHardwoodWords[] =
    "hardwood|*laubholz|laubholz|feuillu|feuillus|latifoglia|latifoglie|frondosa|frondosas|oak|eiche*|chene|"
    "rovere|quercia|roble|beech|buche*|hetre|faggio|haya|chestnut|kastanie|chataignier|castagno|castano|ash|"
    "esche*|frene|frassino|fresno|maple|ahorn*|erable|arce|birch|birke*|bouleau|betulla|abedul|cherry|"
    "kirsch*|cerisier|ciliegio|cerezo|walnut|nussbaum*|noyer|noce|nogal|elm|ulme|orme|olmo|teak|teck|tek|"
    "mahogany|mahagoni|acajou|mogano|caoba|peroba|ipe|iroko|meranti|merbau|sapelli|jatoba|bangkirai|"
    "robinie|robinia|acacia|akazie|wenge|padouk|afzelia|azobe|bubinga|doussie|movingui|sipo|niangon|"
    "okoume|framire|tatajuba|cumaru|garapa|massaranduba";
constexpr char kLarchWords[] = "larch|larche|meleze|larice|alerce";

// Insulations the name tells hard or of a plastic foam, and soft ones.
constexpr char kHardInsulationWords[] =
    "hart|hard|rigid|rigide|rigido|rigida|dur|dure|duro|dura|druckfest|plastic|plastics|plastique|"
    "kunststoff*|plastica|plastico|foam|*schaum|mousse|espuma|schiuma";
constexpr char kSoftInsulationWords[] =
    "weich|soft|souple|morbido|morbida|blando|blanda|flexible|flexibel|mou|molle";

// Reinforced, of a concrete.
constexpr char kReinforcedWords[] =
    "reinforced|bewehrt|*bewehrt|arme|armee|armato|armata|armado|armada|rc|stb|ferraille";

// A roof, of a tile.
constexpr char kRoofWords[] =
    "roof|roofing|dach*|*dach|toit|toiture|couverture|tetto|copertura|tejado|cubierta";
}  // namespace

namespace uIfcImportInternal {

QString records(std::initializer_list<const char*> ids) {
  QStringList l;
  for (const char* id : ids) l << QString::fromLatin1(id);
  return l.join(u'|');
}

}  // namespace uIfcImportInternal

namespace {

// More particular kinds first: a concrete block is no concrete, a perforated brick no solid brick, a metal
// stud no metal. Air comes last: a name means air only when it tells no material.
const std::vector<std::pair<QString, QString>>& kindTable() {
  static const std::vector<std::pair<QString, QString>> rows = {
      // A suspended ceiling's tile is a light mineral board (mineral fibre, perlite), no ceramic tile.
      {"ceiling tile|acoustic tile|acoustical tile|acoustic ceiling|acoustical ceiling|mineral fibre tile|"
       "mineral fiber tile|*akustikplatte|*deckenplatte|mineralfaserplatte|dalle plafond|dalle acoustique|"
       "faux plafond|pannello controsoffitto|controsoffitto|placa techo|falso techo|perlit*|perlite",
       records({kPerliteBoard})},
      // Vapour-open sheets under a roof covering or a cladding, no bitumen.
      {"breather|breathable|vapour permeable|vapor permeable|housewrap|house wrap|unterspannbahn|"
       "unterdeckbahn|diffusionsoffen*|pare pluie|ecran sous toiture|telo traspirante|membrana traspirante|"
       "lamina transpirable|polyethylenvlies|vlies",
       records({kPeFleece})},
      {"anhydrit*|anhydrite|calcium sulphate|calcium sulfate|anidrite|anhidrita|chape anhydrite|"
       "*fliessestrich",
       records({kAnhydriteScreed})},
      // A screed is named by what it is before what it is made of: "Concrete Screed", "Chape béton",
      // "Massetto in calcestruzzo", "Sand/Cement Screed" are screeds.
      {"screed|*estrich|*unterlagsboden|chape|massetto|recrecido|solera seca", records({kCementScreed})},
      {"insulating render|thermal render|*dammputz|enduit isolant|intonaco termoisolante|"
       "mortero termoaislante",
       records({kInsulatingRender})},
      {"clay plaster|earth plaster|lehmputz|enduit terre|intonaco argilla|intonaco terra|revoco arcilla",
       records({kClayPlaster})},
      {"lime render|lime plaster|kalkputz|enduit chaux|intonaco calce|mortero cal", records({kLimeRender})},
      {"cement render|cement plaster|zementputz|enduit ciment|intonaco cementizio|mortero cemento",
       records({kCementRender})},
      {"gypsum fibre|gypsum fiber|gipsfaser*|fermacell|fibre gypse|gessofibra|yeso fibra|fibres gypse",
       records({kGypsumFibreBoard})},
      {"wood wool|woodwool|holzwolle*|heraklith|laine bois|lana legno|lana madera",
       records({kWoodWoolBoard})},
      {"three layer|dreischicht*|massivholzplatte|trois plis|tre strati|tablero tres capas",
       records({kSolidWoodPanel})},
      {kLarchWords, records({kLarch})},
      {"flax|flachs*|isolant lin|isolante lino", records({kFlax})},
      {"lean concrete|blinding|magerbeton|sauberkeitsschicht|beton maigre|beton proprete|calcestruzzo magro|"
       "magrone|hormigon limpieza",
       records({kConcreteLean})},
      {"rammed earth|stampflehm|pise|terra battuta|tapial", records({kRammedEarth})},
      {"earth block|mud brick|adobe|lehmstein|lehmziegel|brique terre crue|mattone terra cruda|bloque tierra",
       records({kEarthBlock})},
      {"topsoil|top soil|humus|erdreich|mutterboden|terre vegetale|terreno vegetale|tierra vegetal|soil|"
       "substrat*|substrate",
       records({kTopsoil})},
      // The cavity between metal studs counts as an unventilated air layer.
      {kStudWords, records({kAirVertical20, kAirVertical50})},
      {"leichtzementstein|blahton*|expanded clay|argile expansee|argilla espansa|arcilla expandida|leca|"
       "lightweight block|lightweight concrete block|bloc beton leger|blocco calcestruzzo leggero|"
       "bloque hormigon ligero|bloque aligerado",
       records({kLightConcreteBlock})},
      {"concrete block|concrete masonry|cmu|masonry unit|zementstein|betonstein|betonblock|betonmauerwerk|"
       "*betonmauerwerk|bloc ciment|"
       "bloc beton|parpaing|blocco cemento|blocco calcestruzzo|bloque hormigon|bloque cemento",
       records({kConcreteBlock})},
      {"aerated|autoclaved|porenbeton|gasbeton|ytong|siporex|hebel|cellular concrete|beton cellulaire|"
       "calcestruzzo cellulare|calcestruzzo aerato|hormigon celular",
       records({kAeratedConcrete, kAeratedConcrete400})},
      {"lightweight concrete|light concrete|*leichtbeton|beton leger|calcestruzzo leggero|hormigon ligero|"
       "hormigon aligerado",
       records({kConcreteLight, kConcreteLight1000})},
      {"concrete roof tile|betondachstein|betonziegel*|*betondachziegel|tuile beton|tegola cemento|"
       "tegola calcestruzzo|teja hormigon",
       records({kConcreteRoofTile})},
      // Italian "coppi" are the curved clay tiles of a roof.
      {"roof tile|roofing "
       "tile|*dachziegel|ziegeldach|*ziegeldach|tonziegel*|biberschwanz*|tuile|tegola|tegole|coppo|coppi|"
       "embrice|embrici|teja",
       records({kClayRoofTile})},
      // Swiss German "Backstein" is the perforated clay brick of common walls.
      {"perforated brick|hollow brick|cored brick|*lochziegel|backstein|brique alveolaire|brique creuse|"
       "brique perforee|brique monomur|mattone forato|mattoni forati|laterizio forato|laterizio alveolato|"
       "ladrillo hueco|ladrillo perforado|ladrillo alveolar|poroton|porotherm|thermopor|unipor|"
       "termoarcilla|bloque ceramico|"
       "bloque arcilla",
       records({kBrickHollow})},
      {"insulating brick|*dammziegel|brique isolante|mattone isolante|ladrillo aislante",
       records({kBrickInsulating})},
      {"sand lime|calcium silicate|kalksandstein|*kalksandstein|kalkzandsteen|*kalkzandsteen|silka|calduran|"
       "silico calcaire|silicocalcareo|silico calcareo",
       records({kSandLime, kSandLime1900})},
      {"brick|*ziegel|brique|mattone|mattoni|laterizio|ladrillo", records({kBrickSolid})},
      // A Spanish "bloque" of no other material named is a concrete block ("Bloque de Mampostería").
      {"bloque", records({kConcreteBlock})},
      {"precast|prefabricated concrete|*betonfertigteil|beton prefabrique|calcestruzzo prefabbricato|"
       "hormigon prefabricado",
       records({kConcretePrecast})},
      {"reinforced|*stahlbeton|beton arme|calcestruzzo armato|cemento armato|hormigon armado",
       records({kConcreteReinforced})},
      {kConcreteWords, records({kConcreteNormal})},
      {"glass wool|*glaswolle|laine verre|lana vetro|lana vidrio|fibreglass|fiberglass|isover|ursa|"
       "knauf insulation",
       records({kGlassWool})},
      {"mineral wool|*mineralwolle|rock wool|rockwool|stone wool|*steinwolle|laine minerale|laine roche|"
       "lana minerale|lana roccia|lana mineral|lana roca|batt|semi rigid|flumroc|paroc",
       records({kRockWool})},
      {"wood fibre|wood fiber|woodfibre|holzfaser*|fibre bois|fibra legno|fibra madera",
       records({kWoodFibre})},
      {"cork|kork*|liege|sughero|corcho", records({kCork})},
      {"foam glass|foamglas|*schaumglas|cellular glass|verre cellulaire|vetro cellulare|vidrio celular",
       records({kFoamGlass})},
      {"cellulose|zellulose*|cellulosa|celulosa", records({kCellulose})},
      {"xps|*xps|extruded|extrudiert|extrude|estruso|extruido|styrodur|jackodur|roofmate|floormate|"
       "austrotherm xps",
       records({kXps})},
      {"pur|pir|polyurethan*|polyurethane|polyurethanne|poliuretano|polyisocyanurate", records({kPurPir})},
      {"eps|rigid|polystyrene|polystyrol|polistirene|poliestireno|*hartschaum|styropor|isolant rigide|"
       "isolante rigido|aislamiento rigido|expanded|swisspor*|austrotherm|sagex",
       records({kEps})},
      {"plasterboard|gypsum board|wallboard|drywall|gipskarton*|gipsplatte|*gipsplatte|gipswandbauplatte|"
       "plaque platre|placo|placoplatre|cartongesso|carton yeso|placa yeso|pladur|rigips|knauf|gyproc|"
       "siniat",
       records({kGypsumBoard})},
      {"plywood|*sperrholz|contreplaque|compensato|contrachapado", records({kPlywood})},
      {"osb", records({kOsb})},
      {"particle board|particleboard|chipboard|*spanplatte|panneau particules|truciolare|aglomerado",
       records({kParticleBoard})},
      {"mdf", records({kMdf})},
      {"glulam|glued laminated|*brettschichtholz|lamelle colle|legno lamellare|madera laminada",
       records({kGlulam})},
      {"clt|cross laminated|*brettsperrholz|bois lamelle croise|legno lamellare incrociato|"
       "madera contralaminada",
       records({kClt})},
      {kTileWords, records({kCeramicTile})},
      {"linoleum|linol*", records({kLinoleum})},
      {QStringLiteral("parquet|parkett|parquetry|") + QLatin1String(kHardwoodWords), records({kHardwood})},
      // Boards lapped as a cladding are timber (the library has no cladding row: its softwood).
      {"clapboard|weatherboard|shiplap|*stulpschalung|perlinato|perline", records({kSoftwood})},
      {kTimberWords, records({kSoftwood})},
      {"mortar|mortier|*mortel|malta|mortero|grout", records({kCementScreed})},
      {"gypsum|plaster|gips|gipsputz|platre|gesso|yeso|enlucido", records({kGypsumPlaster})},
      {"render|rendering|stucco|*putz|enduit|intonaco|revoco", records({kLimeCementRender})},
      {"epdm", records({kEpdm})},
      {"fpo|tpo|polyolefin*|poliolefina", records({kFpoMembrane})},
      {"vapour barrier|vapor barrier|vapour retarder|vapor retarder|*dampfsperre|*dampfbremse|pare vapeur|"
       "barriere vapeur|freno vapore|barriera vapore|barrera vapor",
       records({kVapourBarrier})},
      // Roofing felt is bitumen felt.
      {"bitumen|bitum*|*bitumen|bituminous|membrane|*abdichtung|etancheite|impermeabil*|membrana|asphalt|"
       "felt|"
       "dachpappe",
       records({kBitumenMembrane})},
      {"alumin*|allumin*", records({kAluminium})},
      {"stainless|edelstahl|chromnickelstahl|inox|inoxydable|inossidabile|inoxidable",
       records({kStainlessSteel})},
      {"copper|kupfer|cuivre|rame|cobre", records({kCopper})},
      {"zinc|*zink|zinco", records({kTitaniumZinc})},
      {QString::fromLatin1(kSteelWords) + QStringLiteral("|metal|metall|metallo"), records({kSteel})},
      {"glass|*glas|verre|vetro|vidrio|cristal", records({kFloatGlass})},
      {"sandstone|*sandstein|gres|arenaria|arenisca|molasse", records({kSandstone})},
      {"granite|granit|granito", records({kGranite})},
      {"stone|*naturstein|*kalkstein|pierre|pietra|piedra|limestone|calcaire|marble|marmor|marbre|marmo|"
       "marmol",
       records({kLimestone})},
      {"gravel|kies|gravier|ghiaia|grava", records({kGravel})},
      {"sand|sable|sabbia|arena", records({kSand})},
      // Italian ordinary masonry is brick work.
      {"muratura", records({kBrickSolid})},
      {kInsulationWords, records({kRockWool})},
      {kAirWords, records({kAirVertical20, kAirVertical50})},
  };
  return rows;
}

// The letter or digit an ASCII character is, lowered; none (0) for anything else.
char16_t asciiWordChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return char16_t(c - u'A' + u'a');
  return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : 0;
}

// Lower case, accents removed, anything but letters and digits one space. A text of ASCII alone has no accent
// to take apart: it is lowered letter by letter.
QString normalisedAscii(const QString& text) {
  QString out(text.size(), Qt::Uninitialized);
  char16_t* const o = reinterpret_cast<char16_t*>(out.data());
  qsizetype length = 0;
  bool space = true;
  for (const QChar c : text) {
    if (const char16_t word = asciiWordChar(c.unicode())) {
      o[length++] = word;
      space = false;
    } else if (!space) {
      o[length++] = u' ';
      space = true;
    }
  }
  if (length > 0 && o[length - 1] == u' ') --length;
  out.truncate(length);
  return out;
}

// The first code beyond ASCII.
constexpr char16_t kAsciiEnd = 0x80;

}  // namespace

namespace uIfcImportInternal {

bool isAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < kAsciiEnd; });
}

}  // namespace uIfcImportInternal

namespace {

// normalised of a text beyond ASCII: its ASCII characters are read as normalisedAscii reads them; each run
// of other characters is taken apart (accents become marks of their own, dropped) and lowered, its letters
// and digits kept. Taking apart and lowering work character by character and reorder only marks that follow
// one another, which no ASCII character is: a run taken apart alone gives what it gives in the whole text.
QString normalisedUnicode(const QString& text) {
  constexpr qsizetype kNameLength = 128;  // held without allocation
  QVarLengthArray<QChar, kNameLength> out;
  bool space = true;
  const auto put = [&](QChar c, bool word) {
    if (word) {
      out.push_back(c);
      space = false;
    } else if (!space) {
      out.push_back(u' ');
      space = true;
    }
  };
  for (qsizetype from = 0; from < text.size();) {
    if (const char16_t c = text[from].unicode(); c < kAsciiEnd) {
      const char16_t word = asciiWordChar(c);
      put(QChar(word), word != 0);
      ++from;
      continue;
    }
    qsizetype to = from + 1;
    while (to < text.size() && text[to].unicode() >= kAsciiEnd) ++to;
    const QString run = text.mid(from, to - from).normalized(QString::NormalizationForm_D).toLower();
    for (const QChar c : run)
      if (c.category() != QChar::Mark_NonSpacing) put(c, c.isLetterOrNumber());
    from = to;
  }
  if (!out.isEmpty() && out.back() == u' ') out.removeLast();
  return QString(out.data(), out.size());
}

}  // namespace

namespace uIfcImportInternal {

QString normalised(const QString& text) {
  return isAscii(text) ? normalisedAscii(text) : normalisedUnicode(text);
}

}  // namespace uIfcImportInternal

namespace {

TKindWord kindWord(QStringView word) {
  TKindWord w;
  w.head = word.startsWith(u'*');
  w.tail = word.endsWith(u'*');
  w.core = word.mid(w.head ? 1 : 0, word.size() - (w.head ? 1 : 0) - (w.tail ? 1 : 0));
  return w;
}

// Whether a word of a name (normalised) is the table's word.
bool wordIs(QStringView token, const TKindWord& w) {
  const QStringView core = w.core;
  if (core.isEmpty()) return false;
  if (w.head && w.tail) return token.contains(core);
  if (w.head) return token.endsWith(core);
  if (w.tail) return token.startsWith(core);
  return token == core || (token.size() == core.size() + 1 && token.startsWith(core) && token.endsWith(u's'));
}

}  // namespace

namespace uIfcImportInternal {

// Whether the normalised name tells one of the alternatives ('|' between; see TMaterialKindRow).
bool tells(const QString& name, const QString& words) {
  return anyPiece(words, u'|', [&](QStringView alternative) {
    bool any = false;
    const bool missing = anyPiece(alternative, u' ', [&](QStringView w) {
      any = true;
      return !anyPiece(name, u' ', [&](QStringView t) { return wordIs(t, kindWord(w)); });
    });
    return any && !missing;
  });
}

}  // namespace uIfcImportInternal

namespace {

std::uint32_t letterBit(QChar c) {
  return c >= u'a' && c <= u'z' ? std::uint32_t(1) << (c.unicode() - u'a') : 0;
}

}  // namespace

namespace uIfcImportInternal {

// The letters the words of a name begin and end with.
TLetters lettersOf(const std::vector<QStringView>& tokens) {
  TLetters l;
  for (const QStringView t : tokens) {
    l.first |= letterBit(t.front());
    l.last |= letterBit(t.back());
  }
  return l;
}

}  // namespace uIfcImportInternal

namespace {

TKindAlternative kindAlternative(std::vector<TKindWord> words) {
  TKindAlternative a;
  for (const TKindWord& w : words) {
    if (w.core.isEmpty()) continue;
    if (!w.head)
      a.needed.first |= letterBit(w.core.front());
    else if (!w.tail)
      a.needed.last |= letterBit(w.core.back());
  }
  a.words = std::move(words);
  return a;
}

}  // namespace

namespace uIfcImportInternal {

namespace {

// The alternatives of a text of the kind table ('|' between), each a list of words read in place.
std::vector<TKindAlternative> alternativesOf(QStringView words) {
  std::vector<TKindAlternative> out;
  anyPiece(words, u'|', [&](QStringView alternative) {
    std::vector<TKindWord> w;
    anyPiece(alternative, u' ', [&](QStringView word) {
      w.push_back(kindWord(word));
      return false;
    });
    if (!w.empty()) out.push_back(kindAlternative(std::move(w)));
    return false;
  });
  return out;
}

QStringList recordList(QStringView recs) {
  QStringList out;
  anyPiece(recs, u'|', [&](QStringView rec) {
    out << rec.toString();
    return false;
  });
  return out;
}

// The qualifiers of the rows of several library rows: the row (by its words), the qualifier's words and the
// records they choose, in the order they are tried (the first the name holds decides).
struct TQualifierRow {
  const char* rowWords;
  QString words;
  QString records;
  bool hardInsulation = false;
};

const std::vector<TQualifierRow>& qualifierTable() {
  static const std::vector<TQualifierRow> rows = {
      {kConcreteWords, kReinforcedWords, records({kConcreteReinforced})},
      {kTimberWords, kHardwoodWords, records({kHardwood})},
      {kTimberWords, kLarchWords, records({kLarch})},
      // A plastic insulation is a foam, hard or soft: the library's plastic foam is EPS.
      {kInsulationWords, kHardInsulationWords, records({kEps}), true},
      {kInsulationWords, kSoftInsulationWords, records({kRockWool})},
      {kTileWords, kRoofWords, records({kClayRoofTile})},
  };
  return rows;
}

}  // namespace

const std::vector<TKindRow>& parsedKindTable() {
  static const std::vector<TKindRow> rows = [] {
    std::vector<TKindRow> out;
    for (const auto& [words, recs] : kindTable()) {
      TKindRow row;
      row.alternatives = alternativesOf(words);
      row.records = recordList(recs);
      row.studs = words == QLatin1String(kStudWords);
      row.air = words == QLatin1String(kAirWords);
      row.tiles = words == QLatin1String(kTileWords);
      for (const TQualifierRow& q : qualifierTable()) {
        if (words != QLatin1String(q.rowWords)) continue;
        TKindQualifier qualifier;
        qualifier.alternatives = alternativesOf(q.words);
        qualifier.records = recordList(q.records);
        qualifier.hardInsulation = q.hardInsulation;
        row.qualifiers.push_back(std::move(qualifier));
      }
      out.push_back(std::move(row));
    }
    return out;
  }();
  return rows;
}

// Whether the words of a name (normalised, taken apart; letters: those they begin and end with) tell one of
// the row's alternatives, as tells does.
bool tellsRow(const std::vector<QStringView>& tokens, const TLetters& letters, const TKindRow& row) {
  return std::any_of(
      row.alternatives.begin(), row.alternatives.end(), [&](const TKindAlternative& alternative) {
        if (!letters.hold(alternative.needed)) return false;
        return std::all_of(alternative.words.begin(), alternative.words.end(), [&](const TKindWord& w) {
          return std::any_of(tokens.begin(), tokens.end(), [&](QStringView t) { return wordIs(t, w); });
        });
      });
}

namespace {

// Whether the name's character at i is a dash between blanks ("Masonry - Brick", "door – solid"); a dash
// inside a word ("Cast-in-Place", "Holzwolle-Leichtbauplatte") joins.
bool partDash(const QString& name, qsizetype i) {
  const char16_t c = name[i].unicode();
  if (c != u'-' && c != u'\u2013' && c != u'\u2014') return false;
  return i > 0 && i + 1 < name.size() && name[i - 1].isSpace() && name[i + 1].isSpace();
}

// The parts of a name (see kindRowOf), each normalised; empty parts left out.
std::vector<QString> nameParts(const QString& name) {
  std::vector<QString> parts;
  qsizetype from = 0;
  const auto cut = [&](qsizetype to) {
    QString part = normalised(name.mid(from, to - from));
    if (!part.isEmpty()) parts.push_back(std::move(part));
    from = to + 1;
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (c == u',' || c == u';' || c == u':' || partDash(name, i)) cut(i);
  }
  cut(name.size());
  return parts;
}

// The latest part (index) holding a word of one of the row's alternatives that the words of the name tell
// (told: that alternative); -1 where none is told.
int latestPart(const std::vector<QStringView>& tokens, const std::vector<int>& partOf,
               const TLetters& letters, const TKindRow& row, const TKindAlternative** told) {
  int latest = -1;
  for (const TKindAlternative& alternative : row.alternatives) {
    if (!letters.hold(alternative.needed)) continue;
    int part = -1;
    bool isTold = true;
    for (const TKindWord& w : alternative.words) {
      int wordPart = -1;
      for (size_t t = 0; t < tokens.size(); ++t)
        if (wordIs(tokens[t], w)) wordPart = std::max(wordPart, partOf[t]);
      if (wordPart < 0) {
        isTold = false;
        break;
      }
      part = std::max(part, wordPart);
    }
    if (isTold && part > latest) {
      latest = part;
      *told = &alternative;
    }
  }
  return latest;
}

// The words of an alternative as the table writes them, without its '*'.
QString wordsOf(const TKindAlternative& alternative) {
  QStringList words;
  for (const TKindWord& w : alternative.words) words << w.core.toString();
  return words.join(u' ');
}

// The first alternative the words of the name tell; null where none is.
const TKindAlternative* toldAlternative(const std::vector<QStringView>& tokens, const TLetters& letters,
                                        const std::vector<TKindAlternative>& alternatives) {
  for (const TKindAlternative& alternative : alternatives) {
    if (!letters.hold(alternative.needed)) continue;
    if (std::all_of(alternative.words.begin(), alternative.words.end(), [&](const TKindWord& w) {
          return std::any_of(tokens.begin(), tokens.end(), [&](QStringView t) { return wordIs(t, w); });
        }))
      return &alternative;
  }
  return nullptr;
}

// The lowest and highest density a name's number stands for (kg/m³): a number followed by "kg" from the
// lowest, a number alone from kMinBareDensity (below, names give thicknesses in mm: "Porenbeton 365"); and
// the steps of the density classes of aerated concrete ("PP2": 0.35-0.40 t/m³, "PP4": 0.55-0.60 t/m³: 100
// kg/m³ per class above 200).
constexpr double kMinStatedDensity = 200;
constexpr double kMinBareDensity = 500;
constexpr double kMaxStatedDensity = 2800;
constexpr double kDensityClassBase = 200;
constexpr double kDensityClassStep = 100;

double statedDensity(const std::vector<QStringView>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    const QStringView t = tokens[i];
    bool number = false;
    const double v = t.toDouble(&number);
    const bool kg = i + 1 < tokens.size() && tokens[i + 1] == u"kg";
    if (number && v >= (kg ? kMinStatedDensity : kMinBareDensity) && v <= kMaxStatedDensity) return v;
    if (t.size() == 3 && t.startsWith(u"pp") && t[2].isDigit())
      return kDensityClassBase + kDensityClassStep * t[2].digitValue();
  }
  return 0;
}
}  // namespace

TKindMatch kindMatchOf(const QString& name) {
  TKindMatch match;
  const std::vector<QString> parts = nameParts(name);
  std::vector<QStringView> tokens;
  std::vector<int> partOf;
  for (size_t p = 0; p < parts.size(); ++p)
    anyPiece(parts[p], u' ', [&](QStringView t) {
      tokens.push_back(t);
      partOf.push_back(int(p));
      return false;
    });
  if (tokens.empty()) return match;
  const TLetters letters = lettersOf(tokens);
  const TKindRow* best = nullptr;
  const TKindRow* air = nullptr;
  const TKindAlternative* bestTold = nullptr;
  const TKindAlternative* airTold = nullptr;
  int bestPart = -1;
  for (const TKindRow& row : parsedKindTable()) {
    if (row.air) {
      if (!air) {
        airTold = toldAlternative(tokens, letters, row.alternatives);
        if (airTold) air = &row;
      }
      continue;
    }
    const TKindAlternative* told = nullptr;
    const int part = latestPart(tokens, partOf, letters, row, &told);
    if (part > bestPart) {
      best = &row;
      bestTold = told;
      bestPart = part;
    }
  }
  match.row = best ? best : air;
  if (!match.row) return match;
  const TKindAlternative* told = best ? bestTold : airTold;
  if (told) match.told = wordsOf(*told);
  match.records = match.row->records;
  for (const TKindQualifier& q : match.row->qualifiers)
    if (const TKindAlternative* a = toldAlternative(tokens, letters, q.alternatives)) {
      match.qualifier = &q;
      match.qualifierWords = wordsOf(*a);
      match.records = q.records;
      break;
    }
  match.density = statedDensity(tokens);
  return match;
}

const TKindRow* kindRowOf(const QString& name) {
  return kindMatchOf(name).row;
}

namespace {

// A profiled sheet (a trapezoidal or corrugated sheet, a steel deck), whose stated thickness is its profile's
// depth, in English, German, French, Italian and Spanish, and a few makers' profile names.
constexpr char kProfiledSheetWords[] =
    "trapez*|*trapez|trapezoidal|trapezprofil|*blech|blech|profil*|*profil|profiled|profile|deck|decking|"
    "*deck|metaldeck|corrugated|wellblech|bac acier|bacs acier|tole|toles|nervure*|ondule*|lamiera|"
    "grecata|grecate|chapa|colaborante|holorib|cofraplus|comflor|hoesch";

}  // namespace

bool namesProfiledSheet(const QString& name) {
  static const QString words = QString::fromLatin1(kProfiledSheetWords);  // the alternatives read in it
  static const std::vector<TKindAlternative> alternatives = alternativesOf(words);
  const QString n = normalised(name);
  std::vector<QStringView> tokens;
  anyPiece(n, u' ', [&](QStringView t) {
    tokens.push_back(t);
    return false;
  });
  return !tokens.empty() && toldAlternative(tokens, lettersOf(tokens), alternatives) != nullptr;
}

std::optional<double> statedSheetThickness(const QString& text) {
  // "0.75 mm", "1,25mm", "t=0.88 mm": a sheet's thickness lies within these (m).
  constexpr double kThinnest = 0.0004, kThickest = 0.002, kMetresPerMillimetre = 0.001;
  static const QRegularExpression number(QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*mm\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  for (auto it = number.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    bool ok = false;
    const double t = match.captured(1).replace(u',', u'.').toDouble(&ok) * kMetresPerMillimetre;
    if (ok && t >= kThinnest && t <= kThickest) return t;
  }
  return std::nullopt;
}

TLibraryKind libraryKindOf(const TMaterial* m) {
  if (!m) return TLibraryKind::Other;
  if (m->IsAir()) return TLibraryKind::Air;
  const TSimpleMaterialDB* record = m->ParentMaterial();
  if (!record || !record->information()) return TLibraryKind::Other;
  switch (record->information()->groupkind()) {
    case mdbGrpConcrete:
      return TLibraryKind::Concrete;
    case mdbGrpMasonry:
      return TLibraryKind::Masonry;
    case mdbGrpStone:
      return TLibraryKind::Stone;
    case mdbGrpWood_Timberproducts:
      return TLibraryKind::Timber;
    case mdbGrpInsulation:
      return TLibraryKind::Insulation;
    case mdbGrpAir:
      return TLibraryKind::Air;
    case mdbGrpMetal: {
      bool steel = false;
      const QString steelWords = QString::fromLatin1(kSteelWords);
      eachRecordName(*record, [&](const QString& n) { steel = steel || tells(n, steelWords); });
      return steel ? TLibraryKind::Steel : TLibraryKind::Other;
    }
    default:
      break;
  }
  return TLibraryKind::Other;
}

bool bearingKind(TLibraryKind kind) {
  switch (kind) {
    case TLibraryKind::Concrete:
    case TLibraryKind::Masonry:
    case TLibraryKind::Stone:
    case TLibraryKind::Timber:
    case TLibraryKind::Steel:
      return true;
    case TLibraryKind::Other:
    case TLibraryKind::Insulation:
    case TLibraryKind::Air:
      break;
  }
  return false;
}

// The identifier in upper case. One of ASCII characters without lower-case letter, as the library's GUIDs
// are, is already so: it is kept without reading the case of each of its characters.
QString upperCaseId(const QString& id) {
  const bool upper = std::all_of(id.begin(), id.end(), [](QChar c) {
    return c.unicode() < kAsciiEnd && (c.unicode() < u'a' || c.unicode() > u'z');
  });
  return upper ? id : id.toUpper();
}

QString bareId(const QString& id) {
  return upperCaseId(StripGUIDBraces(id.trimmed()));
}

// The material of the list whose layer thickness is nearest (a material of any thickness is at 0).
const TMaterial* nearest(const std::vector<const TMaterial*>& materials, double thickness) {
  const TMaterial* best = nullptr;
  long double bestGap = std::numeric_limits<long double>::max();
  for (const TMaterial* m : materials) {
    const long double gap = m->FixedThickness() > 0 ? std::fabs(m->FixedThickness() - thickness) : 0;
    if (gap < bestGap) {
      bestGap = gap;
      best = m;
    }
  }
  return best;
}

// What earlier projects and model imports left in the project library (their placeholders among them) is
// never proposed: the same model gives the same proposals whatever was opened before.
bool leftByEarlierFiles(const TMaterialList& registry, const TMaterial& m) {
  if (!m.ParentMaterial()) return false;
  const TMaterialsOrigin origin = registry.FindMaterialDBOrigin(m.ParentMaterial()->id);
  return origin == matorgProjects || origin == matorgGbXml;
}

// The identifier as the registry looks a record up (blanks around and braces ignored), in upper case.
QString lookupKey(const QString& id) {
  QString key = id.trimmed();
  key.remove(u'{');
  key.remove(u'}');
  return upperCaseId(key);
}

std::shared_ptr<const TLibraryIndex> libraryIndexOf(const TMaterialList* registry) {
  if (!registry) return std::make_shared<const TLibraryIndex>(nullptr);
  std::vector<quint64> state{quint64(quintptr(registry)), registry->generation(),
                             quint64(registry->mctCount())};
  for (int i = 0; i < registry->MaterialsDBCount(); ++i) {
    const TMaterialsDB* db = registry->MaterialsDBFromIndex(i);
    state.push_back(quint64(quintptr(db)));
    state.push_back(db ? quint64(db->Count()) : 0);
    state.push_back(db ? db->Edits() : 0);
  }
  static std::mutex mutex;
  static std::vector<quint64> keptState;
  static std::shared_ptr<const TLibraryIndex> kept;
  const std::lock_guard lock(mutex);
  if (!kept || keptState != state) {
    kept = std::make_shared<const TLibraryIndex>(registry);
    keptState = std::move(state);
  }
  return kept;
}

}  // namespace uIfcImportInternal

// ---------------------------------------------------------------------------------------------------------
// Materials

const TMaterial* IfcMaterialKindOf(const QString& name, double thickness, const TMaterialList& registry) {
  return libraryIndexOf(&registry)->kindOf(name, thickness);
}

// ---------------------------------------------------------------------------------------------------------
// Materials the elements' own names tell

namespace uIfcImportInternal {

QString IfcMaterialOfElementNames(const QStringList& names) {
  // The elements that are of one material whatever their model calls it, by their names: a roof's rafters,
  // purlins and ridge beams are timber. Each row: the element words, the material's name as the kind table
  // reads it.
  static const std::vector<std::pair<QString, QString>> rows = {
      {"sparren*|*sparren|pfette*|*pfette|first|firstbalken|rafter|purlin|ridge beam|ridge board|chevron|"
       "panne|faitiere|faitage|puntone|arcareccio|colmo|cabio|correa|cumbrera",
       QStringLiteral("timber")}};
  const std::pair<QString, QString>* told = nullptr;
  for (const QString& name : names) {
    const QString n = normalised(name);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return tells(n, r.first); });
    if (row == rows.end() || (told && told != &*row)) return QString();
    told = &*row;
  }
  return told ? told->second : QString();
}

}  // namespace uIfcImportInternal
