#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QTextStream>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uConstructionMaterial.h"
#include "uConstructionString.h"
#include "uDicoText.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaPravix.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"

namespace {

// ---------------------------------------------------------------------------------------------------------
// Library materials of the shipped generic library (MCT/VitrelGeneric.cel) proposed by kind: the identifiers
// of their records (each record holds one layer of any thickness, or one layer per fixed thickness). Where
// the library holds a kind in two densities (lightweight and aerated concrete) the denser one is proposed:
// its higher λ keeps the U-value on the safe side until the user chooses.
constexpr char kBrickSolid[] = "7FD5064D-81FC-5373-8403-7382088C7D3F";
constexpr char kBrickHollow[] = "C9EC22FF-8A13-5EBE-BA05-EA64A43F2C0F";
constexpr char kBrickInsulating[] = "AC128DB2-5605-5AAA-AEC7-FFD3089C2A46";
constexpr char kSandLime[] = "BDA867BD-7C2F-5D9F-BE03-02CF67DCD0DF";
constexpr char kConcreteReinforced[] = "A5FC5EC5-68A4-5228-B42D-C79AD5753DC3";
constexpr char kConcreteNormal[] = "2D3862CD-573B-5429-BBE8-40F601E37EF8";
constexpr char kConcreteLight[] = "6DBC3636-14A0-59B0-B742-E1420761D0B1";
constexpr char kConcreteLight1000[] = "7116B145-54F7-5DCA-91F4-534967C33844";
constexpr char kConcreteLean[] = "B92F01C9-8D10-5EE1-BB09-5A05908D6718";
constexpr char kAeratedConcrete400[] = "CE44B319-3F6B-5BF4-B489-8FB16EC6E606";
constexpr char kEarthBlock[] = "AFC52B9E-DF12-53B2-B259-08A0289B4C7B";
constexpr char kRammedEarth[] = "3CD15D29-2E8A-5A42-A9E9-49D51D6164EC";
constexpr char kPerliteBoard[] = "2BBEC2A8-0391-51CA-A82F-C2AED61A8A28";
constexpr char kFlax[] = "0A067404-A61F-5359-9D35-CDA9A7370C53";
constexpr char kWoodWoolBoard[] = "B9AC6231-1459-507F-91F6-FF3159BB75B4";
constexpr char kSolidWoodPanel[] = "44BCE071-A3F6-5205-AC0F-E748E890F433";
constexpr char kLarch[] = "E5C68CB1-5B0E-5D7F-89F3-91A78BC25848";
constexpr char kGypsumFibreBoard[] = "EF6D93A5-2562-55B9-9233-4814C4E5F203";
constexpr char kAnhydriteScreed[] = "C774BC25-CEA5-53E7-B1CB-243B7EAED3A7";
constexpr char kLimeRender[] = "B9ED59CC-0BCE-59AF-BC41-87870E06F3F2";
constexpr char kCementRender[] = "A11B99C3-5EFA-5FF3-AC10-4501AE0BF73E";
constexpr char kInsulatingRender[] = "04411AFD-6268-59CC-A1D0-62C285987518";
constexpr char kClayPlaster[] = "406599A3-7DB8-5F43-857F-FC93A513FBEF";
constexpr char kPeFleece[] = "11D96A12-289D-534F-8CB5-F681592E3BBB";
constexpr char kSand[] = "6F8122C3-1465-5A6A-B983-085C3EB05B5F";
constexpr char kTopsoil[] = "7AF35607-DDC0-5B3C-A1BC-567F69104267";
constexpr char kAeratedConcrete[] = "DD0911A7-CCD0-54F3-B0D1-2895A75EB9E1";
constexpr char kConcreteBlock[] = "4EE3FFFA-FAA7-54A9-A7F0-70BEB15BD9BD";
constexpr char kLightConcreteBlock[] = "C7E295E4-EDFC-5955-9FCE-3AA725A73548";
constexpr char kRockWool[] = "1E1D909E-5E22-5389-8D28-F5EA288D6A36";
constexpr char kGlassWool[] = "AB0E1D10-7EE2-5BA1-A769-E2EA8C1CD3BD";
constexpr char kWoodFibre[] = "A3B43D91-7972-5E78-B936-1C07E6FC6F66";
constexpr char kCork[] = "16736A8B-C718-5DAE-8163-7F4B8299A1F6";
constexpr char kFoamGlass[] = "BE50FCF2-DC89-5A53-8A74-DA175D3B41F7";
constexpr char kCellulose[] = "173CC9AA-72D4-5604-BC30-DAD8B8767B0A";
constexpr char kEps[] = "9289FD60-D189-5E90-9B49-9DD75B853102";
constexpr char kXps[] = "A18592A8-42A9-5E11-B76A-87B519468338";
constexpr char kPurPir[] = "CCD47E3B-7C9A-5414-8B02-AEE54B574F46";
constexpr char kGypsumBoard[] = "BFF97CF3-0456-5302-B297-73E470A929B5";
constexpr char kSoftwood[] = "CFB43BB0-C23B-50E6-9854-5A2F2B99CD08";
constexpr char kHardwood[] = "3D62369E-ACAF-55E1-A903-B390FD7056D5";
constexpr char kGlulam[] = "06612536-3435-555C-ABFF-500179A2E7EF";
constexpr char kClt[] = "77FD04D9-D80C-51F9-9586-DEE17B73C303";
constexpr char kPlywood[] = "B65ACB72-EEFB-5F04-A770-8182CCDA700D";
constexpr char kOsb[] = "5261E995-E83F-5387-A070-8886F95F6C2D";
constexpr char kParticleBoard[] = "01198391-F439-5D0A-8F11-CC4B1E8C22C3";
constexpr char kMdf[] = "F80BC8B5-7027-50FD-8C8F-B5947D310B22";
constexpr char kCeramicTile[] = "FEFA03D6-55B8-54A9-BAEF-36E2F351C269";
constexpr char kClayRoofTile[] = "E1BC2A5C-6839-592B-B14B-6700203EDF1E";
constexpr char kConcreteRoofTile[] = "C7ACDC1A-B9B4-55B7-AD2B-945EF505A454";
constexpr char kLinoleum[] = "F45B7952-9F29-5BA3-A88D-1EC4A47445AE";
constexpr char kSteel[] = "37696920-625E-5C23-9B2D-4F20CC560CC8";
constexpr char kStainlessSteel[] = "B29486BF-DEE3-563F-A208-D9276FFEAA5C";
constexpr char kAluminium[] = "E6276588-2A09-5046-960E-10ADD3636238";
constexpr char kCopper[] = "73548FB6-CAE0-5D70-8F8E-DAA11EA4F5E6";
constexpr char kTitaniumZinc[] = "61DA64D7-A778-51DA-ADF2-EF945580CB80";
constexpr char kFloatGlass[] = "84E31493-90CC-5309-94E0-F452E9E24DE9";
constexpr char kCementScreed[] = "34AE0D5E-9A0B-547D-B313-B8B3C8081AC2";
constexpr char kGypsumPlaster[] = "0B6FA11D-4407-5D42-ADC8-C2792DFAF1B1";
constexpr char kLimeCementRender[] = "47FCF177-27CE-5D73-B500-991857E805B1";
constexpr char kBitumenMembrane[] = "7AB0616D-6D30-5891-8B23-4FF5EE92B95A";
constexpr char kEpdm[] = "3FC3C076-6290-5A20-85DA-9B6F4742A7B7";
constexpr char kFpoMembrane[] = "05D9EAF7-2A52-5CDD-82BD-59A0E2431AA4";
constexpr char kVapourBarrier[] = "0D1D065B-378A-5C98-92D0-506827E5EBAD";
constexpr char kLimestone[] = "D7507B00-8B1D-5160-AB57-112712B68898";
constexpr char kSandstone[] = "9AD7E757-F63A-544B-9F66-0C0AEF8C21AB";
constexpr char kGranite[] = "83EDFCEB-50F9-5ECC-BE9E-9343593009E2";
constexpr char kGravel[] = "C0C6D136-EE9D-5A38-BD9E-BA3E90646874";
// The unventilated vertical air layers of 20 and 50 mm: the air layer of nearest thickness is taken.
constexpr char kAirVertical20[] = "FEB53A66-AE85-5D0F-ACE7-41676F28AC30";
constexpr char kAirVertical50[] = "E0699DA8-36A5-510F-99FE-03EA4F489BF0";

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

QString records(std::initializer_list<const char*> ids) {
  QStringList l;
  for (const char* id : ids) l << QString::fromLatin1(id);
  return l.join(u'|');
}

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
      {"insulating render|thermal render|*dammputz|enduit isolant|intonaco termoisolante|"
       "mortero termoaislante",
       records({kInsulatingRender})},
      {"clay plaster|earth plaster|lehmputz|enduit terre|intonaco argilla|intonaco terra|revoco arcilla",
       records({kClayPlaster})},
      {"lime render|lime plaster|kalkputz|enduit chaux|intonaco calce|mortero cal", records({kLimeRender})},
      {"cement render|cement plaster|zementputz|enduit ciment|intonaco cementizio|mortero cemento",
       records({kCementRender})},
      {"gypsum fibre|gypsum fiber|gipsfaser*|fermacell|fibre gypse|gessofibra|yeso fibra",
       records({kGypsumFibreBoard})},
      {"wood wool|woodwool|holzwolle*|heraklith|laine bois|lana legno|lana madera",
       records({kWoodWoolBoard})},
      {"three layer|dreischicht*|massivholzplatte|trois plis|tre strati|tablero tres capas",
       records({kSolidWoodPanel})},
      {"larch|larche|meleze|larice|alerce", records({kLarch})},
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
      {"metal stud|stud layer|metallstander*|standerwerk|montant metallique|ossature metallique|"
       "montante metallico|montanti metallici|perfil metalico|montante metalico|firring|furring|"
       "metal furring|fourrure|fourrures|profil fourrure|sottostruttura metallica|rastrel|rastreles",
       records({kAirVertical20, kAirVertical50})},
      {"leichtzementstein|blahton*|expanded clay|argile expansee|argilla espansa|arcilla expandida|leca|"
       "lightweight block|lightweight concrete block|bloc beton leger|blocco calcestruzzo leggero|"
       "bloque hormigon ligero|bloque aligerado",
       records({kLightConcreteBlock})},
      {"concrete block|concrete masonry|cmu|masonry unit|zementstein|betonstein|betonblock|bloc ciment|"
       "bloc beton|parpaing|blocco cemento|blocco calcestruzzo|bloque hormigon|bloque cemento",
       records({kConcreteBlock})},
      {"aerated|autoclaved|porenbeton|gasbeton|ytong|siporex|cellular concrete|beton cellulaire|"
       "calcestruzzo cellulare|calcestruzzo aerato|hormigon celular",
       records({kAeratedConcrete, kAeratedConcrete400})},
      {"lightweight concrete|light concrete|*leichtbeton|beton leger|calcestruzzo leggero|hormigon ligero|"
       "hormigon aligerado",
       records({kConcreteLight, kConcreteLight1000})},
      {"concrete roof tile|betondachstein|betonziegel*|*betondachziegel|tuile beton|tegola cemento|"
       "tegola calcestruzzo|teja hormigon",
       records({kConcreteRoofTile})},
      {"roof tile|*dachziegel|tonziegel*|tuile|tegola|tegole|teja", records({kClayRoofTile})},
      // Swiss German "Backstein" is the perforated clay brick of common walls.
      {"perforated brick|hollow brick|cored brick|*lochziegel|backstein|brique alveolaire|brique creuse|"
       "brique perforee|brique monomur|mattone forato|mattoni forati|laterizio forato|laterizio alveolato|"
       "ladrillo hueco|ladrillo perforado|ladrillo alveolar|poroton",
       records({kBrickHollow})},
      {"insulating brick|*dammziegel|brique isolante|mattone isolante|ladrillo aislante",
       records({kBrickInsulating})},
      {"sand lime|calcium silicate|kalksandstein|silico calcaire|silicocalcareo", records({kSandLime})},
      {"brick|*ziegel|brique|mattone|mattoni|laterizio|ladrillo", records({kBrickSolid})},
      {"reinforced|*stahlbeton|beton arme|calcestruzzo armato|cemento armato|hormigon armado",
       records({kConcreteReinforced})},
      {"concrete|*beton|calcestruzzo|hormigon", records({kConcreteNormal})},
      {"glass wool|*glaswolle|laine verre|lana vetro|lana vidrio|fibreglass|fiberglass",
       records({kGlassWool})},
      {"mineral wool|*mineralwolle|rock wool|rockwool|stone wool|*steinwolle|laine minerale|laine roche|"
       "lana minerale|lana roccia|lana mineral|lana roca|batt|semi rigid",
       records({kRockWool})},
      {"wood fibre|wood fiber|woodfibre|holzfaser*|fibre bois|fibra legno|fibra madera",
       records({kWoodFibre})},
      {"cork|kork*|liege|sughero|corcho", records({kCork})},
      {"foam glass|foamglas|*schaumglas|cellular glass|verre cellulaire|vetro cellulare|vidrio celular",
       records({kFoamGlass})},
      {"cellulose|zellulose*|cellulosa|celulosa", records({kCellulose})},
      {"xps|extruded|extrudiert|extrude|estruso|extruido", records({kXps})},
      {"pur|pir|polyurethan*|polyurethane|polyurethanne|poliuretano|polyisocyanurate", records({kPurPir})},
      {"eps|rigid|polystyrene|polystyrol|polistirene|poliestireno|*hartschaum|styropor|isolant rigide|"
       "isolante rigido|aislamiento rigido|expanded",
       records({kEps})},
      {"plasterboard|gypsum board|wallboard|drywall|gipskarton*|gipsplatte|plaque platre|placo|placoplatre|"
       "cartongesso|carton yeso|placa yeso|pladur",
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
      {"ceramic|tile|fliese*|*fliese|keramik*|carrelage|ceramique|cerame|carreau|piastrella|piastrelle|"
       "ceramica|azulejo|baldosa",
       records({kCeramicTile})},
      {"linoleum|linol*", records({kLinoleum})},
      {"hardwood|parquet|parkett|parquetry|oak|beech|chestnut|*laubholz|eiche*|buche*|kastanie|chene|hetre|"
       "chataignier|rovere|"
       "faggio|castagno|roble|haya|castano",
       records({kHardwood})},
      {"timber|wood|lumber|softwood|*holz|holz|bois|legno|madera|spruce|fichte*|epicea|abete|pino|pine|fir|"
       "tanne|sapin",
       records({kSoftwood})},
      {"screed|*estrich|*unterlagsboden|chape|massetto|mortar|mortier|*mortel|malta|mortero|grout",
       records({kCementScreed})},
      {"gypsum|plaster|gips|gipsputz|platre|gesso|yeso|enlucido", records({kGypsumPlaster})},
      {"render|rendering|stucco|*putz|enduit|intonaco|revoco", records({kLimeCementRender})},
      {"epdm", records({kEpdm})},
      {"fpo|tpo|polyolefin*|poliolefina", records({kFpoMembrane})},
      {"vapour barrier|vapor barrier|vapour retarder|vapor retarder|*dampfsperre|*dampfbremse|pare vapeur|"
       "barriere vapeur|freno vapore|barriera vapore|barrera vapor",
       records({kVapourBarrier})},
      {"bitumen|bitum*|*bitumen|bituminous|membrane|*abdichtung|etancheite|impermeabil*|membrana|asphalt",
       records({kBitumenMembrane})},
      {"alumin*|allumin*", records({kAluminium})},
      {"stainless|edelstahl|chromnickelstahl|inox|inoxydable|inossidabile|inoxidable",
       records({kStainlessSteel})},
      {"copper|kupfer|cuivre|rame|cobre", records({kCopper})},
      {"zinc|*zink|zinco", records({kTitaniumZinc})},
      {"steel|*stahl|acier|acciaio|acero|metal|metall|metallo", records({kSteel})},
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
      {"insulation|*dammung|*daemmung|isolant|isolation|isolamento|isolante|aislamiento|aislante",
       records({kRockWool})},
      {"air|luft|*luftschicht|aire|aria|airspace|air space|lame air|intercapedine|camara|cavity",
       records({kAirVertical20, kAirVertical50})},
  };
  return rows;
}

// Frame materials that a window's or door's material list names.
struct TFrameWords {
  const char* words;
  TIfcFrame frame;
};
constexpr TFrameWords kFrameWords[] = {
    {"pvc|vinyl|kunststoff|plastique|plastica|plastico", TIfcFrame::PVC},
    {"alumin*|allumin*|metal|metall|steel|*stahl|acier|acciaio|acero", TIfcFrame::Metal},
    {"wood|timber|*holz|bois|legno|madera|pine|oak|eiche|chene", TIfcFrame::Wood},
};

// Placeholder thermal values of a project material made for a model material the library does not match.
constexpr long double kPlaceholderLambda = 1.0;    // W/(m K)
constexpr long double kPlaceholderDensity = 1000;  // kg/m3
constexpr long double kPlaceholderHeat = 1000;     // J/(kg K)
constexpr long double kPlaceholderMu = 1;
constexpr long double kSecondsPerHour = 3600;
// The country the placeholder materials are made for (the shipped library's).
const QString kPlaceholderCountry = QStringLiteral("CH");
// Lifespan of the layers of an imported construction; 0: the program's lifespans by kind of material.
constexpr int kImportedLayerLifespan = 0;
// The zone of an element that bounds none in particular.
constexpr int kNoZone = -1;
// Rounding of window sizes when windows are grouped (m).
constexpr double kSizeStep = 0.01;

const QString kChoicesGroup = QStringLiteral("materials");
// The program's languages: a library record has a name in each.
constexpr qsizetype kLanguages = 4;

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

bool isAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < kAsciiEnd; });
}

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

QString normalised(const QString& text) {
  return isAscii(text) ? normalisedAscii(text) : normalisedUnicode(text);
}

// A word of the kind table (see TMaterialKindRow): its letters, and whether a '*' stands before or after
// them.
struct TKindWord {
  QStringView core;
  bool head = false;  // matches the end of a word
  bool tail = false;  // matches the start of a word
};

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

// Whether visit returns true for one of the pieces of text between separators (empty pieces skipped), read
// in place.
template <class Visit>
bool anyPiece(QStringView text, char16_t separator, Visit&& visit) {
  for (qsizetype from = 0; from < text.size();) {
    qsizetype to = text.indexOf(separator, from);
    if (to < 0) to = text.size();
    if (to > from && visit(text.mid(from, to - from))) return true;
    from = to + 1;
  }
  return false;
}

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

// The letters a to z that words begin and end with, a bit each.
struct TLetters {
  std::uint32_t first = 0, last = 0;
  // Whether these hold every letter of needed.
  bool hold(const TLetters& needed) const {
    return (needed.first & ~first) == 0 && (needed.last & ~last) == 0;
  }
};

std::uint32_t letterBit(QChar c) {
  return c >= u'a' && c <= u'z' ? std::uint32_t(1) << (c.unicode() - u'a') : 0;
}

// The letters the words of a name begin and end with.
TLetters lettersOf(const std::vector<QStringView>& tokens) {
  TLetters l;
  for (const QStringView t : tokens) {
    l.first |= letterBit(t.front());
    l.last |= letterBit(t.back());
  }
  return l;
}

// An alternative of the kind table: its words, and the letters the words of a name must begin and end with
// for each of them to be one (a word without '*' before it begins with its first letter, a word with '*'
// before only ends with its last), which most names lack.
struct TKindAlternative {
  std::vector<TKindWord> words;
  TLetters needed;
};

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

// The kind table with its words taken apart once: per row, its alternatives (each a list of words, none
// empty) and its records. The words are read in place in the table's text.
struct TKindRow {
  std::vector<TKindAlternative> alternatives;
  QStringList records;
};

const std::vector<TKindRow>& parsedKindTable() {
  static const std::vector<TKindRow> rows = [] {
    std::vector<TKindRow> out;
    for (const auto& [words, recs] : kindTable()) {
      TKindRow row;
      anyPiece(words, u'|', [&](QStringView alternative) {
        std::vector<TKindWord> w;
        anyPiece(alternative, u' ', [&](QStringView word) {
          w.push_back(kindWord(word));
          return false;
        });
        if (!w.empty()) row.alternatives.push_back(kindAlternative(std::move(w)));
        return false;
      });
      anyPiece(recs, u'|', [&](QStringView rec) {
        row.records << rec.toString();
        return false;
      });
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

// Visits the names of a library record in all its languages, normalised (empty ones skipped): read from its
// names themselves, or from the text of its names where a code holds the colon or a name the broken bar that
// separate them there.
template <class Visit>
void eachRecordName(const TBasicMaterialDB& record, Visit&& visit) {
  constexpr QChar kNamesSeparator(0x00A6);
  const TArrayOfOMatDB& names = record.information()->Names;
  const bool plain = std::none_of(names.begin(), names.end(), [&](const auto& item) {
    const auto& n = static_cast<const TOMatdb_name&>(*item);
    return n.lang.contains(u':') || n.country.contains(u':') || n.text.contains(kNamesSeparator);
  });
  if (plain) {
    for (const auto& item : names) {
      const QString n = normalised(static_cast<const TOMatdb_name&>(*item).text);
      if (!n.isEmpty()) visit(n);
    }
    return;
  }
  for (const QString& entry : record.NamesText().split(kNamesSeparator)) {
    const qsizetype colon = entry.indexOf(u':');
    const QString n = normalised(colon >= 0 ? entry.mid(colon + 1) : entry);
    if (!n.isEmpty()) visit(n);
  }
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

// leftByEarlierFiles for many records: a record is left only where a project or building-model library
// holds its identifier, and the identifiers of those libraries are gathered once (in upper case: ASCII
// identifiers are the same ignoring case where their upper cases are). A record one of them holds is asked
// of the registry, which knows whether an earlier library holds it first; so is every record while an
// identifier of those libraries, or the record's, holds more than ASCII. Where those libraries hold nothing,
// no record was left.
class TLeftRecords {
 public:
  explicit TLeftRecords(const TMaterialList& registry) : FRegistry(registry) {
    for (int i = 0; i < registry.MaterialsDBCount(); ++i) {
      const TMaterialsDB* db = registry.MaterialsDBFromIndex(i);
      if (!db || (db->Origin() != matorgProjects && db->Origin() != matorgGbXml)) continue;
      for (int m = 0; m < db->Count(); ++m) {
        const QString& id = db->GetMaterials(m)->id;
        if (!isAscii(id)) FAskAll = true;
        FHeld.insert(upperCaseId(id));
      }
    }
  }
  bool left(const TMaterial& m) const {
    if (!m.ParentMaterial()) return false;
    const QString& id = m.ParentMaterial()->id;
    if (FHeld.isEmpty() || (!FAskAll && isAscii(id) && !FHeld.contains(lookupKey(id)))) return false;
    return leftByEarlierFiles(FRegistry, m);
  }

 private:
  const TMaterialList& FRegistry;
  QSet<QString> FHeld;
  bool FAskAll = false;
};

// The registry's layered materials (one per layer and country) by library record, and the records by their
// names in every language (the first record in registry order for a name), made once per stage of the
// import.
class TLibraryIndex {
 public:
  explicit TLibraryIndex(const TMaterialList* registry) {
    if (!registry) return;
    const TLeftRecords leftRecords(*registry);
    FByRecord.reserve(registry->mctCount());
    // The layers of a record follow one another: whether its file is an earlier one is asked once.
    const TSimpleMaterialDB* lastRecord = nullptr;
    bool lastLeft = false;
    QString rec;
    for (int i = 0; i < registry->mctCount(); ++i) {
      const TMaterial* m = registry->GetMct(i);
      if (!m || !m->ParentMaterial()) continue;
      if (m->ParentMaterial() != lastRecord) {
        lastRecord = m->ParentMaterial();
        lastLeft = leftRecords.left(*m);
        if (lastLeft) continue;
        rec = bareId(lastRecord->id);
        if (!FByRecord.contains(rec)) FNamedRecords.emplace_back(rec, lastRecord);
      }
      if (!lastLeft) FByRecord[rec].push_back(m);
    }
  }
  std::vector<const TMaterial*> ofRecord(const QString& recordId) const {
    return FByRecord.value(bareId(recordId));
  }
  // The layer of nearest thickness of a record one of whose names is the name (normalised).
  const TMaterial* named(const QString& name, double thickness) const {
    const QString rec = recordByName().value(name);
    return rec.isEmpty() ? nullptr : nearest(ofRecord(rec), thickness);
  }
  // The layer of nearest thickness of the records of the kind the name tells (the first record's where
  // they tie).
  const TMaterial* kindOf(const QString& name, double thickness) const {
    return nearest(ofKind(name).materials, thickness);
  }
  // The library records of the kind the name tells; empty when it tells none.
  QStringList recordsOfKind(const QString& name) const { return ofKind(name).records; }
  // Another layer of the same record nearer the thickness (a fixed-thickness product), else the material.
  const TMaterial* nearestOfSameRecord(const TMaterial* m, double thickness) const {
    if (!m || m->FixedThickness() <= 0 || !m->ParentMaterial()) return m;
    const TMaterial* n = nearest(ofRecord(m->ParentMaterial()->id), thickness);
    return n ? n : m;
  }

 private:
  // The records of the kind a name tells and their layered materials, in the records' order.
  struct TKind {
    QStringList records;
    std::vector<const TMaterial*> materials;
  };

  // The library records of the kind the name tells; empty when it tells none.
  static QStringList kindRecords(const QString& name) {
    const QString n = normalised(name);
    if (n.isEmpty()) return {};
    std::vector<QStringView> tokens;
    anyPiece(n, u' ', [&](QStringView t) {
      tokens.push_back(t);
      return false;
    });
    const TLetters letters = lettersOf(tokens);
    for (const TKindRow& row : parsedKindTable())
      if (tellsRow(tokens, letters, row)) return row.records;
    return {};
  }
  // The kind of the name, worked out on its first look-up: the stages ask the same names again and again.
  const TKind& ofKind(const QString& name) const {
    auto it = FKinds.constFind(name);
    if (it != FKinds.constEnd()) return *it;
    TKind kind;
    kind.records = kindRecords(name);
    for (const QString& rec : std::as_const(kind.records)) {
      const std::vector<const TMaterial*> of = ofRecord(rec);
      kind.materials.insert(kind.materials.end(), of.begin(), of.end());
    }
    return *FKinds.insert(name, std::move(kind));
  }

  // The records by their names, made on the first look-up by name (only the proposals look names up).
  const QHash<QString, QString>& recordByName() const {
    if (FRecordByName) return *FRecordByName;
    FRecordByName.emplace();
    FRecordByName->reserve(qsizetype(FNamedRecords.size()) * kLanguages);
    for (const auto& named : FNamedRecords)
      eachRecordName(*named.second, [&](const QString& n) {
        if (!FRecordByName->contains(n)) FRecordByName->insert(n, named.first);
      });
    return *FRecordByName;
  }

  QHash<QString, std::vector<const TMaterial*>> FByRecord;
  // The records in registry order, each under its identifier as FByRecord holds it.
  std::vector<std::pair<QString, const TSimpleMaterialDB*>> FNamedRecords;
  mutable std::optional<QHash<QString, QString>> FRecordByName;
  mutable QHash<QString, TKind> FKinds;
};

// The remembered choices: normalised model name -> library material identifier.
QHash<QString, QString> readChoices(const QString& file) {
  QHash<QString, QString> out;
  if (file.isEmpty() || !QFileInfo(file).isFile()) return out;
  QSettings s(file, QSettings::IniFormat);
  s.beginGroup(kChoicesGroup);
  for (const QString& key : s.childKeys()) {
    // Keys hold the name itself as a value too: QSettings keys cannot hold every character.
    const QStringList pair = s.value(key).toStringList();
    if (pair.size() == 2) out.insert(normalised(pair[0]), pair[1]);
  }
  return out;
}

bool isSpaceOfLetters(const QString& s) {
  return !s.trimmed().isEmpty();
}

QString kindName(const TIfcElement& e) {
  switch (e.kind) {
    case TIfcElementKind::Wall:
      return translated("IfcKindWall", "Mur");
    case TIfcElementKind::Slab:
      return translated("IfcKindSlab", "Dalle");
    case TIfcElementKind::Roof:
      return translated("IfcKindRoof", "Toit");
    case TIfcElementKind::Covering:
      return translated("IfcKindCovering", "Revêtement");
    case TIfcElementKind::CurtainWall:
      return translated("IfcKindCurtainWall", "Mur-rideau");
    case TIfcElementKind::Window:
      return translated("IfcKindWindow", "Fenêtre");
    case TIfcElementKind::Door:
      return translated("IfcKindDoor", "Porte");
  }
  return QString();
}

bool isOpening(const TIfcElement& e) {
  return e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door;
}

// The element is part of a roof (directly or through the aggregate it belongs to).
bool inRoof(const TIfcModel& model, const TIfcElement& e) {
  if (e.kind == TIfcElementKind::Roof || e.slabType == TIfcSlabType::Roof) return true;
  return e.partOf >= 0 && e.partOf < int(model.elements.size()) &&
         model.elements[size_t(e.partOf)].kind == TIfcElementKind::Roof;
}

TIfcElementGroup::Kind groupKindOf(const TIfcModel& model, const TIfcElement& e) {
  switch (e.kind) {
    case TIfcElementKind::Window:
      return TIfcElementGroup::Kind::Window;
    case TIfcElementKind::Door:
      return TIfcElementGroup::Kind::Door;
    case TIfcElementKind::Wall:
    case TIfcElementKind::CurtainWall:
      return inRoof(model, e) ? TIfcElementGroup::Kind::Roof : TIfcElementGroup::Kind::Wall;
    case TIfcElementKind::Covering: {
      const QString t = e.predefinedType.toUpper();
      if (t == QLatin1String("ROOFING")) return TIfcElementGroup::Kind::Roof;
      if (t == QLatin1String("CLADDING") || t == QLatin1String("INSULATION"))
        return TIfcElementGroup::Kind::Wall;
      return TIfcElementGroup::Kind::Floor;
    }
    default:
      return inRoof(model, e) ? TIfcElementGroup::Kind::Roof : TIfcElementGroup::Kind::Floor;
  }
}

// Where the ground is: the lowest storey that holds spaces (the lowest at or above the terrain when the
// model has none) stands on it, and the storeys below it are below the ground, as is a storey whose top is
// at or below the terrain (the model's level ±0.00).
struct TGround {
  int storey = -1;       // index into TIfcModel::storeys, -1 when the model has no storey
  double elevation = 0;  // m, the ground storey's level
  std::vector<bool> below;
};
// Storey levels within this of the terrain or of the ground storey are at it (m).
constexpr double kLevelTolerance = 0.5;
constexpr double kTerrainLevel = 0;

TGround groundOf(const TIfcModel& model) {
  TGround g;
  const int storeys = int(model.storeys.size());
  if (storeys == 0) return g;
  for (const TIfcSpace& s : model.spaces)
    if (s.storey >= 0 && s.storey < storeys && (g.storey < 0 || s.storey < g.storey)) g.storey = s.storey;
  if (g.storey < 0) {
    g.storey = 0;
    while (g.storey + 1 < storeys &&
           model.storeys[size_t(g.storey)].elevation < kTerrainLevel - kLevelTolerance)
      ++g.storey;
  }
  g.elevation = model.storeys[size_t(g.storey)].elevation;
  g.below.assign(size_t(storeys), false);
  for (int s = 0; s + 1 < storeys; ++s)
    g.below[size_t(s)] =
        s < g.storey || model.storeys[size_t(s + 1)].elevation <= kTerrainLevel + kLevelTolerance / 2;
  return g;
}

// The storeys with rooms: holding spaces (walls, when the model has no spaces), with a roof above them where
// the model has roofs (a roof level or a roof terrace has none).
std::vector<bool> storeysWithRooms(const TIfcModel& model) {
  const size_t storeys = model.storeys.size();
  std::vector<bool> spaced(storeys, false), walled(storeys, false), roofAbove(storeys, false);
  for (const TIfcSpace& sp : model.spaces)
    if (sp.storey >= 0 && sp.storey < int(storeys)) spaced[size_t(sp.storey)] = true;
  bool anyRoof = false;
  for (const TIfcElement& e : model.elements) {
    if (e.kind == TIfcElementKind::Wall && e.storey >= 0 && e.storey < int(storeys))
      walled[size_t(e.storey)] = true;
    if (!inRoof(model, e) || !e.centreZ) continue;
    anyRoof = true;
    for (size_t st = 0; st < storeys; ++st)
      if (*e.centreZ > model.storeys[st].elevation + kLevelTolerance) roofAbove[st] = true;
  }
  std::vector<bool> rooms(storeys, false);
  for (size_t st = 0; st < storeys; ++st)
    rooms[st] = (model.spaces.empty() ? walled[st] : spaced[st]) && (!anyRoof || roofAbove[st]);
  return rooms;
}

// The heated storeys: the storeys with rooms above the ground.
std::vector<bool> heatedStoreys(const TIfcModel& model, const TGround& ground) {
  std::vector<bool> heated = storeysWithRooms(model);
  for (size_t st = 0; st < heated.size(); ++st) heated[st] = heated[st] && !ground.below[st];
  return heated;
}

// The slab lies on the ground: on the ground storey or below it, or without storey at the ground
// storey's level or lower.
bool onGround(const TGround& ground, const TIfcElement& e) {
  if (ground.storey < 0) return false;
  if (e.storey >= 0) return e.storey <= ground.storey;
  return e.centreZ && *e.centreZ <= ground.elevation + kLevelTolerance;
}

// A floor thinner than this is a finish lying on the floor that bears it (m).
constexpr double kFinishFloorThickness = 0.05;

// Where the ground is and which storeys hold rooms (taken as heated, a cellar's too).
struct TStoreys {
  TGround ground;
  std::vector<bool> heated;
  bool anyHeated = false;
  std::vector<int> groundFloor;  // per storey: its largest slab on the ground (see groundFloorsOf), -1 none
};

TStoreys storeysOf(const TIfcModel& model) {
  TStoreys s;
  s.ground = groundOf(model);
  s.heated = storeysWithRooms(model);
  s.anyHeated = std::find(s.heated.begin(), s.heated.end(), true) != s.heated.end();
  return s;
}

// The element's thickness: its own, else its layer set's.
double thicknessOf(const TIfcModel& model, const TIfcElement& e) {
  if (e.thickness.known()) return e.thickness.value;
  double t = 0;
  if (e.layerSet >= 0 && e.layerSet < int(model.layerSets.size()))
    for (const TIfcLayer& l : model.layerSets[size_t(e.layerSet)].layers) t += l.thickness;
  return t;
}

// A floor finish: a covering of a floor or ceiling, or a slab thinner than a floor that bears, which lies on
// a floor (or hangs under one) and is no second floor of its own.
bool isFinish(const TIfcModel& model, const TIfcElement& e) {
  if (e.kind == TIfcElementKind::Covering) {
    const QString t = e.predefinedType.toUpper();
    return t != QLatin1String("ROOFING") && t != QLatin1String("CLADDING") &&
           t != QLatin1String("INSULATION");
  }
  if (e.kind != TIfcElementKind::Slab || e.slabType == TIfcSlabType::BaseSlab || inRoof(model, e))
    return false;
  const double t = thicknessOf(model, e);
  return t > 0 && t < kFinishFloorThickness;
}

// A slab on the ground: a base slab, or any other slab but a landing on or below the ground storey; a floor
// finish or a roof is none.
bool groundSlab(const TIfcModel& model, const TGround& ground, const TIfcElement& e) {
  if (e.kind != TIfcElementKind::Slab || inRoof(model, e) || isFinish(model, e)) return false;
  return e.slabType == TIfcSlabType::BaseSlab || (e.slabType != TIfcSlabType::Landing && onGround(ground, e));
}

// The largest slab on the ground of each storey, by area, -1 where none is known.
std::vector<int> groundFloorsOf(const TIfcModel& model, const TGround& ground) {
  std::vector<int> floors(model.storeys.size(), -1);
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    if (e.storey < 0 || e.storey >= int(floors.size()) || !e.area.known() || !groundSlab(model, ground, e))
      continue;
    int& floor = floors[size_t(e.storey)];
    if (floor < 0 || e.area.value > model.elements[size_t(floor)].area.value) floor = int(i);
  }
  return floors;
}

// A top this little above a floor's underside touches it: exporters let bodies overlap where they meet (m).
constexpr double kFootingTouch = 0.05;

// A footing: a slab on the ground whose top (its centre where its thickness is not known, as of a body
// drawn by its faces) lies at or below the underside of its storey's largest slab on the ground (its centre
// where that one's thickness is not known). Structure under the floor, no floor of a room: it adds no area
// against the ground.
bool isFooting(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e) {
  if (e.storey < 0 || e.storey >= int(storeys.groundFloor.size()) || !e.centreZ ||
      !groundSlab(model, storeys.ground, e))
    return false;
  const int floorIndex = storeys.groundFloor[size_t(e.storey)];
  if (floorIndex < 0 || &model.elements[size_t(floorIndex)] == &e) return false;
  const TIfcElement& floor = model.elements[size_t(floorIndex)];
  if (!floor.centreZ) return false;
  const double thickness = std::max(thicknessOf(model, e), 0.0);
  const double floorThickness = std::max(thicknessOf(model, floor), 0.0);
  return *e.centreZ + thickness / 2 <= *floor.centreZ - floorThickness / 2 + kFootingTouch;
}

// No heated space lies on either side of the element: a wall or slab of a storey without heated rooms (a
// slab also none below it), a wall with both sides outside its storey's outline (a parapet, a garden wall), a
// slab outside the outline (a patio).
bool noHeatedSide(const TStoreys& storeys, const TIfcElement& e) {
  if (!storeys.anyHeated || (e.kind != TIfcElementKind::Wall && e.kind != TIfcElementKind::Slab))
    return false;
  if (e.kind == TIfcElementKind::Wall && e.sidesOutside == 2) return true;
  if (e.kind == TIfcElementKind::Slab && e.withinOutline == std::optional<bool>(false)) return true;
  if (e.storey < 0 || e.storey >= int(storeys.heated.size())) return false;
  const bool below = e.kind == TIfcElementKind::Slab && e.storey > 0 && storeys.heated[size_t(e.storey - 1)];
  return !storeys.heated[size_t(e.storey)] && !below;
}

// The element's situation from what the model says and where the ground is; Unknown when neither tells it.
// Where the model says IsExternal false of what lies on or in the ground, contradicted receives the ground
// and the situation is Unknown: the user decides.
TIfcSituation statedSituationOf(const TIfcModel& model, const TGround& ground, const TIfcElement& e,
                                TIfcSituation& contradicted, int depth = 0) {
  contradicted = TIfcSituation::Unknown;
  if (inRoof(model, e) && e.kind != TIfcElementKind::Covering) return TIfcSituation::Exterior;
  const bool modelSaysInterior = e.isExternal == std::optional<bool>(false);
  if (e.kind == TIfcElementKind::Slab) {
    if (e.slabType == TIfcSlabType::BaseSlab) return TIfcSituation::Ground;
    if (e.slabType != TIfcSlabType::Landing && onGround(ground, e)) {
      if (!modelSaysInterior) return TIfcSituation::Ground;
      contradicted = TIfcSituation::Ground;
      return TIfcSituation::Unknown;
    }
    if (e.isExternal) return *e.isExternal ? TIfcSituation::Exterior : TIfcSituation::Interior;
    if (e.slabType == TIfcSlabType::Floor || e.slabType == TIfcSlabType::Landing)
      return TIfcSituation::Interior;
    return TIfcSituation::Unknown;
  }
  // The outer walls of a storey below the ground stand against it.
  if (e.kind == TIfcElementKind::Wall && e.storey >= 0 && e.storey < int(ground.below.size()) &&
      ground.below[size_t(e.storey)] && !modelSaysInterior)
    return TIfcSituation::Ground;
  if (e.isExternal) return *e.isExternal ? TIfcSituation::Exterior : TIfcSituation::Interior;
  TIfcSituation unused;
  // A window or door takes the situation of the wall it sits in.
  if (isOpening(e) && e.host >= 0 && e.host < int(model.elements.size()) && depth == 0)
    return statedSituationOf(model, ground, model.elements[size_t(e.host)], unused, depth + 1);
  // A part takes the situation of its aggregate.
  if (e.partOf >= 0 && e.partOf < int(model.elements.size()) && depth == 0)
    return statedSituationOf(model, ground, model.elements[size_t(e.partOf)], unused, depth + 1);
  return TIfcSituation::Unknown;
}

// What a wall with one side outside its storey's outline and the other within it, the storey holding rooms
// or a room lying on that side, stands against: the ground on a storey below it, else the outside; a window
// or door in such a wall, the outside (a window below the ground opens on a light well). Unknown for any
// other element.
TIfcSituation foundOnTheOutline(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e) {
  const bool hosted = isOpening(e) && e.host >= 0 && e.host < int(model.elements.size());
  const TIfcElement& wall = hosted ? model.elements[size_t(e.host)] : e;
  if (wall.kind != TIfcElementKind::Wall || wall.sidesOutside != 1) return TIfcSituation::Unknown;
  const bool storeyKnown = wall.storey >= 0 && wall.storey < int(storeys.heated.size());
  if (wall.sidesInSpace < 1 && !(storeyKnown && storeys.heated[size_t(wall.storey)]))
    return TIfcSituation::Unknown;
  const bool belowGround = !hosted && storeyKnown && wall.storey < int(storeys.ground.below.size()) &&
                           storeys.ground.below[size_t(wall.storey)];
  return belowGround ? TIfcSituation::Ground : TIfcSituation::Exterior;
}

// What a wall the model says nothing of stands against, by its sides: on its storey's outline with a heated
// side, what foundOnTheOutline finds; with both sides within the outline of a heated storey (or a room
// beside it), the interior; a window or door, what its wall stands against. Unknown for any other element.
TIfcSituation foundBySides(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e) {
  const TIfcSituation outline = foundOnTheOutline(model, storeys, e);
  if (outline != TIfcSituation::Unknown) return outline;
  const bool hosted = isOpening(e) && e.host >= 0 && e.host < int(model.elements.size());
  const TIfcElement& wall = hosted ? model.elements[size_t(e.host)] : e;
  if (wall.kind != TIfcElementKind::Wall || wall.sidesOutside != 0) return TIfcSituation::Unknown;
  const bool heatedStorey =
      wall.storey >= 0 && wall.storey < int(storeys.heated.size()) && storeys.heated[size_t(wall.storey)];
  return wall.sidesInSpace >= 1 || heatedStorey ? TIfcSituation::Interior : TIfcSituation::Unknown;
}

// The element's situation from what lies on either side, then from what the model says and where the ground
// is (statedSituationOf). Where no heated space lies on either side and that would make it heat-losing
// envelope, proposed receives the interior and the situation is Unknown: the user decides. Where the model
// calls interior a wall standing on its storey's outline (foundOnTheOutline), or a window or door in it,
// contradicted receives what it stands against and the situation is Unknown: the user decides. Where the
// model says nothing of such a wall, or of a window or door in it, found receives what it stands against.
TIfcSituation situationOf(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e,
                          TIfcSituation& contradicted, TIfcSituation& proposed, TIfcSituation& found) {
  contradicted = proposed = found = TIfcSituation::Unknown;
  // Skylights and roof windows: the roof's.
  if (isOpening(e) && e.host >= 0 && e.host < int(model.elements.size()) &&
      inRoof(model, model.elements[size_t(e.host)]))
    return TIfcSituation::Exterior;
  // A finish is counted with the floor it lies on, a footing with the floor it bears.
  if (isFinish(model, e) || isFooting(model, storeys, e)) return TIfcSituation::Interior;
  // Rooms on both sides of a wall within the storey's outline (a party wall): interior, whatever the model
  // says.
  if (e.kind == TIfcElementKind::Wall && e.sidesInSpace == 2 && e.sidesOutside == 0)
    return TIfcSituation::Interior;
  const TIfcSituation stated = statedSituationOf(model, storeys.ground, e, contradicted);
  if (stated == TIfcSituation::Interior) {
    contradicted = foundOnTheOutline(model, storeys, e);
    if (contradicted != TIfcSituation::Unknown) return TIfcSituation::Unknown;
  }
  // Nothing heated on either side: no heat-losing envelope, whatever the model or the ground says.
  if (stated != TIfcSituation::Interior && noHeatedSide(storeys, e)) {
    contradicted = TIfcSituation::Unknown;
    proposed = TIfcSituation::Interior;
    return TIfcSituation::Unknown;
  }
  // The model says nothing: what lies on either side is proposed.
  if (stated == TIfcSituation::Unknown && contradicted == TIfcSituation::Unknown)
    found = foundBySides(model, storeys, e);
  return stated;
}

// A layer by its material's name, else its own name, else as an air layer.
QString layerName(const TIfcModel& model, const TIfcLayer& l) {
  if (l.material >= 0 && l.material < int(model.materials.size()) &&
      !model.materials[size_t(l.material)].name.trimmed().isEmpty())
    return model.materials[size_t(l.material)].name.trimmed();
  if (!l.name.trimmed().isEmpty()) return l.name.trimmed();
  return l.isAirLayer ? translated("IfcAirLayer", "Lame d'air")
                      : translated("IfcMaterialWithoutName", "Matériau sans nom");
}

TIfcFrame frameOf(const TIfcModel& model, const TIfcElement& e) {
  for (int m : e.materials) {
    if (m < 0 || m >= int(model.materials.size())) continue;
    const QString name = normalised(model.materials[size_t(m)].name);
    for (const TFrameWords& f : kFrameWords)
      if (tells(name, QString::fromLatin1(f.words))) return f.frame;
  }
  return TIfcFrame::Default;
}

QString elementLabel(const TIfcElement& e) {
  return e.name.isEmpty() ? kindName(e) + u' ' + QString::number(e.entity)
                          : e.name + QStringLiteral(" (#") + QString::number(e.entity) + u')';
}

// Centimetres for a building's sizes; a figure past any building in three significant digits (a model's
// absurd size would otherwise be written with hundreds of digits).
QString formatMetres(double v) {
  constexpr double kLargestWrittenWhole = 1e6;  // m
  return std::abs(v) < kLargestWrittenWhole ? QString::number(v, 'f', 2) : QString::number(v, 'g', 3);
}

// The size of a window or door in steps of kSizeStep, for grouping; a size no number of steps holds (not
// finite, or absurd) is one key of its own.
long sizeSteps(double v) {
  constexpr double kMostSteps = 1e15;
  const double steps = v / kSizeStep;
  return std::isfinite(steps) && std::abs(steps) < kMostSteps ? std::lround(steps) : LONG_MAX;
}

// The worst origin of two: geometry before width x height before quantity, none before all.
TIfcFigureOrigin weaker(TIfcFigureOrigin a, TIfcFigureOrigin b) {
  for (const TIfcFigureOrigin o :
       {TIfcFigureOrigin::None, TIfcFigureOrigin::Geometry, TIfcFigureOrigin::WidthHeight})
    if (a == o || b == o) return o;
  return a;
}

// The situation's adjacency.
TOrmaAgainst againstOf(TIfcSituation s) {
  switch (s) {
    case TIfcSituation::Ground:
      return uag_Earth;
    case TIfcSituation::Unheated:
      return uag_others;
    default:
      return uag_ext;
  }
}

TParentEnveloppeType envTypeOf(TIfcElementGroup::Kind kind) {
  switch (kind) {
    case TIfcElementGroup::Kind::Roof:
      return evtp_roof;
    case TIfcElementGroup::Kind::Floor:
      return evtp_floor;
    default:
      return evtp_wall;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Texts

QString IfcSituationText(TIfcSituation situation) {
  switch (situation) {
    case TIfcSituation::Exterior:
      return translated("IfcSituationExterior", "Contre l'extérieur");
    case TIfcSituation::Ground:
      return translated("IfcSituationGround", "Contre le terrain");
    case TIfcSituation::Unheated:
      return translated("IfcSituationUnheated", "Contre un local non chauffé");
    case TIfcSituation::Interior:
      return translated("IfcSituationInterior", "Intérieur");
    case TIfcSituation::Unknown:
      break;
  }
  return translated("IfcSituationUnknown", "? à préciser");
}

QString IfcStatedUText(const TIfcElementGroup& group) {
  if (!(group.statedUMax > 0)) return QString();
  const auto text = [](double u) { return FloatToStrDot(std::round(u * 1000) / 1000); };
  return group.statedUMin == group.statedUMax
             ? text(group.statedUMax)
             : text(group.statedUMin) + QStringLiteral("–") + text(group.statedUMax);
}

QString IfcFrameText(TIfcFrame frame, bool door) {
  switch (frame) {
    case TIfcFrame::Wood:
      return translated("IfcFrameWood", "Cadre bois");
    case TIfcFrame::PVC:
      return translated("IfcFramePVC", "Cadre PVC");
    case TIfcFrame::Metal:
      return translated("IfcFrameMetal", "Cadre métal / aluminium");
    case TIfcFrame::Default:
      break;
  }
  return door ? translated("IfcFrameDoorDefault", "Porte par défaut")
              : translated("IfcFrameDefault", "Fenêtre par défaut");
}

QString IfcFigureOriginText(TIfcFigureOrigin origin) {
  switch (origin) {
    case TIfcFigureOrigin::Quantity:
      return translated("IfcOriginQuantity", "quantité du modèle");
    case TIfcFigureOrigin::Geometry:
      return translated("IfcOriginGeometry", "géométrie");
    case TIfcFigureOrigin::Typed:
      return translated("IfcOriginTyped", "saisi");
    case TIfcFigureOrigin::WidthHeight:
      return translated("IfcOriginWidthHeight", "largeur × hauteur du modèle");
    case TIfcFigureOrigin::None:
      break;
  }
  return translated("IfcOriginNone", "inconnue");
}

QString IfcGroupKindText(TIfcElementGroup::Kind kind) {
  switch (kind) {
    case TIfcElementGroup::Kind::Wall:
      return translated("IfcKindWall", "Mur");
    case TIfcElementGroup::Kind::Roof:
      return translated("IfcKindRoof", "Toit");
    case TIfcElementGroup::Kind::Floor:
      return translated("IfcKindFloor", "Plancher");
    case TIfcElementGroup::Kind::Window:
      return translated("IfcKindWindow", "Fenêtre");
    case TIfcElementGroup::Kind::Door:
      return translated("IfcKindDoor", "Porte");
  }
  return QString();
}

TWinFrameType IfcFrameType(TIfcFrame frame) {
  switch (frame) {
    case TIfcFrame::Wood:
      return FrmWood3;
    case TIfcFrame::PVC:
      return FrmPVC;
    case TIfcFrame::Metal:
      return FrmMetIso;
    case TIfcFrame::Default:
      break;
  }
  return FrmWoodMetal;
}

TIfcFigureOrigin IfcFigureOriginOf(TIfcSource source) {
  switch (source) {
    case TIfcSource::Quantity:
      return TIfcFigureOrigin::Quantity;
    case TIfcSource::Geometry:
      return TIfcFigureOrigin::Geometry;
    case TIfcSource::WidthHeight:
      return TIfcFigureOrigin::WidthHeight;
    case TIfcSource::None:
      break;
  }
  return TIfcFigureOrigin::None;
}

// ---------------------------------------------------------------------------------------------------------
// Materials

const TMaterial* IfcMaterialKindOf(const QString& name, double thickness, const TMaterialList& registry) {
  return TLibraryIndex(&registry).kindOf(name, thickness);
}

// ---------------------------------------------------------------------------------------------------------
// Plan

QString IfcPlanTitle(const TIfcModel& model) {
  const QStringList titleParts = [&] {
    QStringList l;
    if (isSpaceOfLetters(model.projectName)) l << model.projectName.trimmed();
    if (isSpaceOfLetters(model.buildingName) && model.buildingName.trimmed() != model.projectName.trimmed())
      l << model.buildingName.trimmed();
    return l;
  }();
  return titleParts.isEmpty() ? QFileInfo(model.fileName).completeBaseName()
                              : titleParts.join(QStringLiteral(" – "));
}

TIfcPlanIndex::TIfcPlanIndex(const TIfcModel& model, TIfcImportPlan& plan)
    : model(model),
      plan(plan),
      FPlanMaterialOf(model.materials.size(), -1),
      FConstructionOfSet(model.layerSets.size(), -1) {}

// ---- materials, merged by name
int TIfcPlanIndex::materialIndex(int modelIdx) {
  if (modelIdx < 0 || modelIdx >= int(model.materials.size())) return -1;
  if (FPlanMaterialOf[size_t(modelIdx)] >= 0) return FPlanMaterialOf[size_t(modelIdx)];
  const QString& name = model.materials[size_t(modelIdx)].name;
  const QString key = normalised(name);
  int idx = FMaterialByName.value(key, -1);
  if (idx < 0) {
    idx = int(plan.materials.size());
    TIfcMaterialChoice c;
    c.name =
        name.trimmed().isEmpty() ? translated("IfcMaterialWithoutName", "Matériau sans nom") : name.trimmed();
    c.key = key;
    c.air = true;
    plan.materials.push_back(c);
    FMaterialByName.insert(key, idx);
  }
  FPlanMaterialOf[size_t(modelIdx)] = idx;
  return idx;
}

void TIfcPlanIndex::usedBy(int planIdx, const QString& what, double thickness, bool air) {
  TIfcMaterialChoice& c = plan.materials[size_t(planIdx)];
  if (!c.usedBy.contains(what)) c.usedBy << what;
  if (c.typicalThickness <= 0 && thickness > 0) c.typicalThickness = thickness;
  c.air = c.air && air;
}

int TIfcPlanIndex::planMaterialOf(int modelIdx) const {
  return modelIdx >= 0 && modelIdx < int(FPlanMaterialOf.size()) ? FPlanMaterialOf[size_t(modelIdx)] : -1;
}

// ---- constructions: one per layer set used, one per single material of elements without layers
int TIfcPlanIndex::layerSetConstruction(const TIfcElement& e) {
  // A part without layer set of its own (a slab of a roof) takes its aggregate's.
  int setIdx = e.layerSet;
  if (setIdx < 0 && e.partOf >= 0 && e.partOf < int(model.elements.size()))
    setIdx = model.elements[size_t(e.partOf)].layerSet;
  if (setIdx >= 0 && setIdx < int(model.layerSets.size())) {
    int& c = FConstructionOfSet[size_t(setIdx)];
    const TIfcLayerSet& set = model.layerSets[size_t(setIdx)];
    if (c < 0) {
      bool hasThickness = false;
      for (const TIfcLayer& l : set.layers) hasThickness = hasThickness || l.thickness > 0;
      if (!hasThickness) return -1;
      c = int(plan.constructions.size());
      TIfcConstructionPlan cp;
      cp.name = set.name.trimmed().isEmpty() ? (e.typeName.isEmpty() ? kindName(e) : e.typeName)
                                             : set.name.trimmed();
      cp.layerSet = setIdx;
      for (const TIfcLayer& l : set.layers) {
        cp.layerNames << (l.thickness > 0 ? layerName(model, l) : QString());
        if (l.thickness <= 0) continue;
        cp.lastLayerName = layerName(model, l);
        if (cp.firstLayerName.isEmpty()) cp.firstLayerName = cp.lastLayerName;
      }
      cp.bearing.assign(set.layers.size(), false);
      plan.constructions.push_back(cp);
      for (size_t i = 0; i < set.layers.size(); ++i) {
        const TIfcLayer& l = set.layers[i];
        const int m = materialIndex(l.material);
        if (m >= 0)
          usedBy(m, cp.name + QStringLiteral(" / ") + QString::number(i + 1), l.thickness, l.isAirLayer);
      }
    }
    return c;
  }
  return -1;
}

int TIfcPlanIndex::singleMaterialConstruction(int material) {
  if (!FConstructionOfMaterial.contains(material)) {
    FConstructionOfMaterial.insert(material, int(plan.constructions.size()));
    TIfcConstructionPlan cp;
    cp.name = plan.materials[size_t(material)].name;
    cp.material = material;
    cp.layerNames = QStringList{cp.name};
    cp.bearing.assign(1, false);
    plan.constructions.push_back(cp);
  }
  return FConstructionOfMaterial.value(material);
}

// ---- situations
std::vector<TIfcElementSituation> IfcElementSituations(const TIfcModel& model) {
  TStoreys storeys = storeysOf(model);
  storeys.groundFloor = groundFloorsOf(model, storeys.ground);
  std::vector<TIfcElementSituation> out(model.elements.size());
  for (size_t i = 0; i < model.elements.size(); ++i)
    out[i].situation =
        situationOf(model, storeys, model.elements[i], out[i].contradicted, out[i].proposed, out[i].found);
  return out;
}

// ---- envelope gaps
void IfcPlanEnvelopeGaps(const TIfcModel& model, TIfcImportPlan& plan) {
  const std::vector<bool> heated = heatedStoreys(model, groundOf(model));
  const auto first = std::find(heated.begin(), heated.end(), true);
  if (first == heated.end()) return;
  const int lowest = int(first - heated.begin());
  const int highest = int(heated.rend() - std::find(heated.rbegin(), heated.rend(), true)) - 1;
  bool roof = false, floor = false;
  for (const TIfcElement& e : model.elements) {
    roof = roof || inRoof(model, e) || (e.kind == TIfcElementKind::Slab && e.storey > highest);
    floor = floor || (e.kind == TIfcElementKind::Slab && !inRoof(model, e) && e.storey >= 0 &&
                      e.storey <= lowest && !isFinish(model, e));
  }
  if (!roof)
    plan.envelopeGaps << translated(
        "IfcGapNoRoof",
        "Le modèle n'a pas de toit au-dessus des étages chauffés : l'enveloppe est "
        "ouverte en haut.");
  if (!floor)
    plan.envelopeGaps << translated("IfcGapNoFloor",
                                    "Le modèle n'a pas de plancher sous l'étage chauffé le plus bas : "
                                    "l'enveloppe est ouverte en bas.");
  plan.remarks << plan.envelopeGaps;
}

namespace {

// Groups whose construction name repeats are told apart by their situation, else by their number.
void nameRepeatedGroups(TIfcImportPlan& plan) {
  for (size_t a = 0; a < plan.groups.size(); ++a)
    for (size_t b = a + 1; b < plan.groups.size(); ++b) {
      if (plan.groups[a].name != plan.groups[b].name) continue;
      for (const size_t i : {a, b}) {
        TIfcElementGroup& g = plan.groups[i];
        if (g.name.endsWith(u')')) continue;
        g.name += QStringLiteral(" (") +
                  (g.situationFromModel ? IfcSituationText(g.situation) : QString::number(i + 1)) + u')';
      }
    }
}

// The materials that constructions are made of.
void markLayeredMaterials(const TIfcPlanIndex& index) {
  TIfcImportPlan& plan = index.plan;
  for (const TIfcConstructionPlan& c : plan.constructions) {
    if (c.material >= 0) plan.materials[size_t(c.material)].layered = true;
    if (c.layerSet < 0) continue;
    for (const TIfcLayer& l : index.model.layerSets[size_t(c.layerSet)].layers)
      if (index.planMaterialOf(l.material) >= 0)
        plan.materials[size_t(index.planMaterialOf(l.material))].layered = true;
  }
}

}  // namespace

// ---- groups
void IfcPlanGroups(TIfcPlanIndex& index, const std::vector<TIfcElementSituation>& situations) {
  const TIfcModel& model = index.model;
  TIfcImportPlan& plan = index.plan;
  struct Key {
    TIfcElementGroup::Kind kind;
    int construction;
    int material;  // elements with one material and no layers
    TIfcSituation situation, contradicted, proposed, found;
    QString type;
    long width, height;
    TIfcFrame frame;
    bool operator==(const Key& o) const {
      return kind == o.kind && construction == o.construction && material == o.material &&
             situation == o.situation && contradicted == o.contradicted && proposed == o.proposed &&
             found == o.found && type == o.type && width == o.width && height == o.height && frame == o.frame;
    }
  };
  std::vector<Key> keys;
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    // An aggregate whose parts are elements of the model is imported through its parts.
    bool partsImported = false;
    for (int p : e.parts) partsImported = partsImported || (p >= 0 && p < int(model.elements.size()));
    if (partsImported) continue;

    Key k{groupKindOf(model, e),
          -1,
          -1,
          situations[i].situation,
          situations[i].contradicted,
          situations[i].proposed,
          situations[i].found,
          QString(),
          0,
          0,
          TIfcFrame::Default};
    if (isOpening(e)) {
      k.type = e.typeName;
      k.width = e.width.known() ? sizeSteps(e.width.value) : 0;
      k.height = e.height.known() ? sizeSteps(e.height.value) : 0;
      k.frame = frameOf(model, e);
      for (int m : e.materials) {
        const int pm = index.materialIndex(m);
        if (pm >= 0) index.usedBy(pm, elementLabel(e), 0, false);
      }
    } else {
      k.construction = index.layerSetConstruction(e);
      if (k.construction < 0) {
        // One material and no layers: listed for a construction of the user's choice.
        int single = -1;
        for (int m : e.materials) {
          const int pm = index.materialIndex(m);
          if (pm < 0) continue;
          index.usedBy(pm, elementLabel(e), e.thickness.known() ? e.thickness.value : 0, false);
          if (single < 0) single = pm;
        }
        k.material = single;
        k.type = e.typeName.isEmpty() ? kindName(e) : e.typeName;
      }
    }
    size_t g = 0;
    while (g < keys.size() && !(keys[g] == k)) ++g;
    if (g == keys.size()) {
      keys.push_back(k);
      TIfcElementGroup group;
      group.kind = k.kind;
      group.construction = k.construction;
      group.situation = k.situation;
      group.situationFromModel = k.situation != TIfcSituation::Unknown;
      group.contradicted = k.contradicted;
      group.proposed = k.proposed;
      group.found = k.found;
      group.frame = k.frame;
      group.frameFromModel = k.frame != TIfcFrame::Default;
      group.areaOrigin = TIfcFigureOrigin::Quantity;
      if (group.isOpening()) {
        group.width = e.width.value;
        group.height = e.height.value;
        const QString base = e.typeName.isEmpty() ? kindName(e) : e.typeName;
        group.name =
            base + u' ' + formatMetres(group.width) + QStringLiteral(" × ") + formatMetres(group.height);
        group.area = e.area.known() ? e.area.value : group.width * group.height;
        group.areaOrigin =
            e.area.known() ? IfcFigureOriginOf(e.area.source)
                           : weaker(IfcFigureOriginOf(e.width.source), IfcFigureOriginOf(e.height.source));
      } else if (k.construction >= 0) {
        group.name = plan.constructions[size_t(k.construction)].name;
      } else {
        group.name = k.type;
        // Elements with one material get a construction of that material only where their thickness is
        // known; else the user chooses one.
        if (k.material >= 0 && e.thickness.known() && e.thickness.value > 0) {
          group.construction = index.singleMaterialConstruction(k.material);
          group.name = plan.materials[size_t(k.material)].name;
        }
      }
      plan.groups.push_back(group);
    }
    TIfcElementGroup& group = plan.groups[g];
    group.elements.push_back(int(i));
    if (e.thermalTransmittance) {
      const double u = *e.thermalTransmittance;
      group.statedUMin = group.statedUMax > 0 ? std::min(group.statedUMin, u) : u;
      group.statedUMax = std::max(group.statedUMax, u);
    }
    if (!group.isOpening()) {
      if (e.area.known()) group.area += e.area.value;
      group.areaOrigin = weaker(group.areaOrigin, IfcFigureOriginOf(e.area.source));
    }
    if (!e.area.known() && !isOpening(e))
      plan.remarks << translated("IfcRemarkNoArea", "Surface inconnue, comptée 0 :") + u' ' + elementLabel(e);
  }

  nameRepeatedGroups(plan);
  markLayeredMaterials(index);
}

// ---- proposals
namespace {

void proposeMaterials(TIfcImportPlan& plan, const TMaterialList* registry, const QString& choicesFile,
                      const TLibraryIndex& library) {
  const QHash<QString, QString> remembered = readChoices(choicesFile);
  for (TIfcMaterialChoice& c : plan.materials) {
    const QString& key = c.key;
    if (registry) {
      const QString id = remembered.value(key);
      const TMaterial* rememberedMaterial = id.isEmpty() ? nullptr : registry->FindMaterial(id);
      if (rememberedMaterial && !leftByEarlierFiles(*registry, *rememberedMaterial)) {
        c.libraryId = id;
        c.origin = TIfcMatchOrigin::Remembered;
        continue;
      }
      if (const TMaterial* m = library.named(key, c.typicalThickness)) {
        c.libraryId = m->id();
        c.origin = TIfcMatchOrigin::Name;
        continue;
      }
      if (const TMaterial* m = library.kindOf(c.name, c.typicalThickness)) {
        c.libraryId = m->id();
        c.origin = TIfcMatchOrigin::Kind;
      }
    }
  }
}

}  // namespace

void IfcProposeMaterials(TIfcImportPlan& plan, const TMaterialList* registry, const QString& choicesFile) {
  proposeMaterials(plan, registry, choicesFile, TLibraryIndex(registry));
}

namespace {

// Whether the group's construction has a layer of the plan material.
bool groupUses(const TIfcModel& model, const TIfcImportPlan& plan, const TIfcElementGroup& g, int material) {
  if (g.isOpening() || g.construction < 0 || g.construction >= int(plan.constructions.size())) return false;
  const TIfcConstructionPlan& c = plan.constructions[size_t(g.construction)];
  if (c.layerSet < 0) return c.material == material;
  if (c.layerSet >= int(model.layerSets.size())) return false;
  const QString& key = plan.materials[size_t(material)].key;
  for (const TIfcLayer& l : model.layerSets[size_t(c.layerSet)].layers)
    if (l.material >= 0 && l.material < int(model.materials.size()) &&
        normalised(model.materials[size_t(l.material)].name) == key)
      return true;
  return false;
}

// The project of its own where the elements the project would make of groups compute their U-values, each
// in the situation group of its situation: an element's U-value is its own and its situation's, so the
// U-values a stage computes share one, made on the first.
class TUValueProject {
 public:
  TOrmaProject& project() {
    if (!FProject) FProject = std::make_unique<TOrmaProject>();
    return *FProject;
  }
  std::vector<std::pair<TIfcSituation, TOrmaGroup*>>& situations() { return FSituations; }

 private:
  std::unique_ptr<TOrmaProject> FProject;
  std::vector<std::pair<TIfcSituation, TOrmaGroup*>> FSituations;  // groups of FProject
};

std::optional<double> groupUValue(const TIfcModel& model, const TIfcImportPlan& plan,
                                  const TIfcElementGroup& group, const TMaterialList* registry,
                                  const TLibraryIndex& library, TUValueProject& uProject);

// How far the U-values the plan computes lie from those the model states, relative, summed over the
// groups that state one and use the material.
double statedUGap(const TIfcModel& model, const TIfcImportPlan& plan, const std::vector<int>& groups,
                  const TMaterialList* registry, const TLibraryIndex& library, TUValueProject& uProject) {
  double gap = 0;
  for (int g : groups) {
    const TIfcElementGroup& group = plan.groups[size_t(g)];
    const double stated = (group.statedUMin + group.statedUMax) / 2;
    const std::optional<double> u = groupUValue(model, plan, group, registry, library, uProject);
    gap += u ? std::fabs(*u - stated) / stated : std::numeric_limits<double>::max() / 4;
  }
  return gap;
}

// A material proposed by kind whose kind the library holds in several records (two densities of
// lightweight or aerated concrete): where the model states the U-value of constructions of it, the record
// that brings their computed U-values nearest the stated ones is proposed instead.
void preferRecordsFittingStatedU(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                                 const TLibraryIndex& library) {
  if (!registry) return;
  TUValueProject uProject;
  for (size_t m = 0; m < plan.materials.size(); ++m) {
    TIfcMaterialChoice& c = plan.materials[m];
    if (c.origin != TIfcMatchOrigin::Kind || c.air) continue;
    const QStringList records = library.recordsOfKind(c.name);
    if (records.size() < 2) continue;
    std::vector<int> stating;
    for (size_t g = 0; g < plan.groups.size(); ++g)
      if (plan.groups[g].statedUMax > 0 && groupUses(model, plan, plan.groups[g], int(m)))
        stating.push_back(int(g));
    if (stating.empty()) continue;
    QString best = c.libraryId;
    double bestGap = statedUGap(model, plan, stating, registry, library, uProject);
    for (const QString& rec : records) {
      const TMaterial* candidate = nearest(library.ofRecord(rec), c.typicalThickness);
      if (!candidate || candidate->id() == best) continue;
      plan.materials[m].libraryId = candidate->id();
      const double gap = statedUGap(model, plan, stating, registry, library, uProject);
      if (gap < bestGap) {
        bestGap = gap;
        best = candidate->id();
      }
    }
    plan.materials[m].libraryId = best;
  }
}

}  // namespace

// ---- the outside of each layer set: the side its elements tell, those against the outside, the ground
// or an unheated space before interior ones, each by its area (a count where none is known)
void IfcPlanLayerSides(const TIfcModel& model, TIfcImportPlan& plan) {
  for (int pass = 0; pass < 2; ++pass)
    for (TIfcConstructionPlan& c : plan.constructions) {
      if (c.layerSet < 0 || c.sideFromModel) continue;
      double first = 0, last = 0;
      for (const TIfcElementGroup& g : plan.groups) {
        if (g.construction < 0 || &plan.constructions[size_t(g.construction)] != &c) continue;
        if (pass == 0 && (g.situation == TIfcSituation::Interior ||
                          (g.situation == TIfcSituation::Unknown &&
                           g.contradicted == TIfcSituation::Unknown && g.found == TIfcSituation::Unknown)))
          continue;
        for (int i : g.elements) {
          const TIfcElement& e = model.elements[size_t(i)];
          const double weight = e.area.known() && e.area.value > 0 ? e.area.value : 1;
          if (e.layerSide == TIfcLayerSide::FirstOutside) first += weight;
          if (e.layerSide == TIfcLayerSide::LastOutside) last += weight;
        }
      }
      if (first == 0 && last == 0) continue;
      c.outsideFirst = first > last;
      c.sideFromModel = true;
    }
}

// ---- bearing layers

QString TIfcConstructionPlan::bearingLayerName() const {
  for (qsizetype i = 0; i < layerNames.size(); ++i)
    if (size_t(i) < bearing.size() && bearing[size_t(i)]) return layerNames[i];
  return QString();
}

void TIfcConstructionPlan::setBearingLayer(const QString& layerName) {
  bearing.assign(size_t(layerNames.size()), false);
  for (qsizetype i = 0; i < layerNames.size(); ++i)
    bearing[size_t(i)] = !layerName.isEmpty() && layerNames[i] == layerName;
  bearingOrigin = TIfcBearingOrigin::User;
}

namespace {

// The library records of the bearing kinds: masonry, concrete, natural stone and timber.
bool bearingRecord(const TMaterial* m) {
  static const QStringList records = {
      kBrickSolid,     kBrickHollow,   kBrickInsulating, kSandLime,      kConcreteReinforced,
      kConcreteNormal, kConcreteLight, kAeratedConcrete, kConcreteBlock, kLightConcreteBlock,
      kSoftwood,       kHardwood,      kGlulam,          kClt,           kLimestone,
      kSandstone,      kGranite};
  return m && m->ParentMaterial() && records.contains(bareId(m->ParentMaterial()->id));
}

// Thicknesses within this of IfcMinBearingThickness reach it (m).
constexpr double kThicknessTolerance = 1e-9;

// One layer of a construction as the bearing stage sees it.
struct TBearingLayer {
  QString name;
  double thickness = 0;
  bool air = false;
  bool ofBearingKind = false;
  bool categoryBearing = false;  // IFC4 category LoadBearing
};

std::vector<TBearingLayer> bearingLayersOf(const TIfcModel& model, const TIfcImportPlan& plan,
                                           const TIfcConstructionPlan& c, const TMaterialList* registry,
                                           const TLibraryIndex& library) {
  const auto ofKind = [&](int planMaterial, double thickness) {
    if (planMaterial < 0 || !registry) return false;
    const TIfcMaterialChoice& choice = plan.materials[size_t(planMaterial)];
    const TMaterial* m = choice.libraryId.isEmpty() ? nullptr : registry->FindMaterial(choice.libraryId);
    return bearingRecord(m ? m : library.kindOf(choice.name, thickness));
  };
  std::vector<TBearingLayer> out;
  if (c.layerSet >= 0 && c.layerSet < int(model.layerSets.size())) {
    for (const TIfcLayer& l : model.layerSets[size_t(c.layerSet)].layers) {
      TBearingLayer b;
      b.name = out.size() < size_t(c.layerNames.size()) ? c.layerNames[qsizetype(out.size())] : QString();
      b.thickness = l.thickness;
      b.air = l.isAirLayer;
      int planMaterial = -1;
      if (l.material >= 0 && l.material < int(model.materials.size())) {
        const QString key = normalised(model.materials[size_t(l.material)].name);
        for (size_t m = 0; m < plan.materials.size() && planMaterial < 0; ++m)
          if (plan.materials[m].key == key) planMaterial = int(m);
      }
      b.air = b.air || (planMaterial >= 0 && plan.materials[size_t(planMaterial)].air);
      b.ofBearingKind = !b.air && ofKind(planMaterial, l.thickness);
      b.categoryBearing = normalised(l.category) == QLatin1String("loadbearing");
      out.push_back(b);
    }
  } else if (c.material >= 0) {
    TBearingLayer b;
    b.name = c.layerNames.value(0);
    b.thickness = IfcMinBearingThickness;  // a single material is as thick as its element
    b.ofBearingKind = ofKind(c.material, 0);
    out.push_back(b);
  }
  return out;
}

// The layer (index) of the greatest thickness that passes; -1 when none does.
template <class Passes>
int thickest(const std::vector<TBearingLayer>& layers, Passes passes) {
  int best = -1;
  for (size_t i = 0; i < layers.size(); ++i)
    if (passes(layers[i]) && (best < 0 || layers[i].thickness > layers[size_t(best)].thickness))
      best = int(i);
  return best;
}

// What the model says of the elements of a construction that can bear (walls, slabs, roofs).
struct TBearingClaims {
  bool bearer = false;  // one of them can bear
  bool saysTrue = false, saysFalse = false;
};

TBearingClaims bearingClaims(const TIfcModel& model, const TIfcImportPlan& plan, int construction) {
  TBearingClaims claims;
  for (const TIfcElementGroup& g : plan.groups) {
    if (g.construction != construction) continue;
    for (int i : g.elements) {
      const TIfcElement& e = model.elements[size_t(i)];
      if (e.kind != TIfcElementKind::Wall && e.kind != TIfcElementKind::Slab &&
          e.kind != TIfcElementKind::Roof)
        continue;
      claims.bearer = true;
      if (e.loadBearing) (*e.loadBearing ? claims.saysTrue : claims.saysFalse) = true;
    }
  }
  return claims;
}

}  // namespace

namespace {

void planBearingLayers(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                       const TLibraryIndex& library) {
  for (size_t ci = 0; ci < plan.constructions.size(); ++ci) {
    TIfcConstructionPlan& c = plan.constructions[ci];
    const TBearingClaims claims = bearingClaims(model, plan, int(ci));
    if (!claims.bearer) continue;
    const std::vector<TBearingLayer> layers = bearingLayersOf(model, plan, c, registry, library);
    const auto thickEnough = [](const TBearingLayer& l) {
      return l.thickness >= IfcMinBearingThickness - kThicknessTolerance;
    };
    const int byKind =
        thickest(layers, [&](const TBearingLayer& l) { return l.ofBearingKind && thickEnough(l); });
    int chosen = -1;
    std::vector<bool> category(layers.size(), false);
    for (size_t i = 0; i < layers.size(); ++i)
      category[i] = layers[i].categoryBearing && layers[i].thickness > 0;
    if (std::find(category.begin(), category.end(), true) != category.end()) {
      c.bearing = category;
      c.bearingOrigin = TIfcBearingOrigin::Model;
      continue;
    }
    if (claims.saysTrue) {
      chosen = byKind >= 0
                   ? byKind
                   : thickest(layers, [&](const TBearingLayer& l) { return !l.air && thickEnough(l); });
      c.bearingOrigin = chosen >= 0 ? TIfcBearingOrigin::Model : TIfcBearingOrigin::None;
    } else {
      chosen = byKind;
      c.bearingOrigin = chosen >= 0 ? TIfcBearingOrigin::Kind : TIfcBearingOrigin::None;
      c.modelSaysNotBearing = claims.saysFalse;
    }
    c.bearing.assign(layers.size(), false);
    if (chosen < 0) continue;
    for (size_t i = 0; i < layers.size(); ++i)
      c.bearing[i] = layers[i].thickness > 0 && layers[i].name == layers[size_t(chosen)].name;
  }
}

}  // namespace

void IfcPlanBearingLayers(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry) {
  planBearingLayers(model, plan, registry, TLibraryIndex(registry));
}

// ---- energy reference area. Each heated storey counts with the floor within the outer faces of its
// walls (the walls' footprints and what they enclose; the outline of its slabs where its walls do not
// close), less the floor under a roof lower than the minimum clear height and the openings of its floor
// slabs; a storey of which the model gives no outline counts with its spaces' net floor areas, and the
// remarks say so. Heated are the storeys above the ground that hold spaces (walls, when the model has no
// spaces) and have a roof above them (where the model has roofs).
void IfcPlanEnergyReferenceArea(const TIfcModel& model, TIfcImportPlan& plan) {
  const TGround ground = groundOf(model);
  std::vector<double> spacesArea(model.storeys.size(), 0);
  TIfcFigureOrigin spacesOrigin = TIfcFigureOrigin::None;
  bool anySpace = false;
  for (const TIfcSpace& sp : model.spaces) {
    if (sp.storey >= 0 && sp.storey < int(model.storeys.size()) && sp.netFloorArea.known())
      spacesArea[size_t(sp.storey)] += sp.netFloorArea.value;
    if (!sp.netFloorArea.known()) continue;
    spacesOrigin = anySpace ? weaker(spacesOrigin, IfcFigureOriginOf(sp.netFloorArea.source))
                            : IfcFigureOriginOf(sp.netFloorArea.source);
    anySpace = true;
  }
  const std::vector<bool> heated = heatedStoreys(model, ground);
  TIfcFigureOrigin origin = TIfcFigureOrigin::None;
  bool anyStorey = false;
  double era = 0;
  for (size_t st = 0; st < model.storeys.size(); ++st) {
    const TIfcStorey& storey = model.storeys[st];
    TIfcEraStorey row;
    row.name = storey.name.trimmed().isEmpty() ? QStringLiteral("#%1").arg(storey.entity) : storey.name;
    row.heated = heated[st];
    row.outline = storey.outline;
    row.outlineArea = storey.outlineArea;
    row.lowRoofArea = storey.lowRoofArea;
    row.voidArea = storey.voidArea;
    row.spacesArea = spacesArea[st];
    if (row.heated && row.area() > 0) {
      const TIfcFigureOrigin o =
          row.outline != TIfcOutlineSource::None ? TIfcFigureOrigin::Geometry : spacesOrigin;
      origin = anyStorey ? weaker(origin, o) : o;
      anyStorey = true;
      era += row.area();
      if (row.outline == TIfcOutlineSource::None)
        plan.remarks << translated("IfcRemarkEraSpaces",
                                   "Surface de référence énergétique prise des surfaces nettes des locaux "
                                   "(le modèle ne donne pas le contour de l'étage) :") +
                            u' ' + row.name;
    } else if (row.heated && row.outline == TIfcOutlineSource::None) {
      // A heated storey whose walls enclose nothing and which holds no room: nothing of it counts.
      plan.remarks << translated("IfcRemarkEraNone",
                                 "Étage chauffé sans contour fermé ni locaux : il ne compte pas dans la "
                                 "surface de référence énergétique :") +
                          u' ' + row.name;
    }
    plan.eraStoreys.push_back(row);
  }
  double allSpaces = 0;
  for (const TIfcSpace& sp : model.spaces)
    if (sp.netFloorArea.known()) allSpaces += sp.netFloorArea.value;
  if (!anyStorey && anySpace && allSpaces > 0) {
    // No storey gave a figure: the spaces' net floor areas, said in the remarks.
    era = allSpaces;
    origin = spacesOrigin;
    anyStorey = true;
    plan.remarks << translated("IfcRemarkEraAllSpaces",
                               "Surface de référence énergétique prise des surfaces nettes des locaux (le "
                               "modèle ne donne le contour d'aucun étage).");
  }
  plan.energyReferenceArea = era;
  plan.energyReferenceOrigin = anyStorey ? origin : TIfcFigureOrigin::None;
}

// ---- the plan, stage by stage
TIfcImportPlan PlanIfcImport(const TIfcModel& model, const TMaterialList* registry,
                             const QString& choicesFile, const TIfcReadProgress* progress) {
  const auto stopped = [progress] { return progress && progress->cancel.load(std::memory_order_relaxed); };
  TIfcImportPlan plan;
  plan.title = IfcPlanTitle(model);
  plan.remarks = model.remarks;
  TIfcPlanIndex index(model, plan);
  const TLibraryIndex library(registry);
  const std::function<void()> stages[] = {
      [&] { IfcPlanGroups(index, IfcElementSituations(model)); },
      [&] { IfcPlanEnvelopeGaps(model, plan); },
      [&] { proposeMaterials(plan, registry, choicesFile, library); },
      [&] { preferRecordsFittingStatedU(model, plan, registry, library); },
      [&] { IfcPlanLayerSides(model, plan); },
      [&] { planBearingLayers(model, plan, registry, library); },
      [&] { IfcPlanEnergyReferenceArea(model, plan); },
  };
  for (const std::function<void()>& stage : stages) {
    if (stopped()) return {};
    stage();
  }
  return stopped() ? TIfcImportPlan() : plan;
}

double TIfcEraStorey::area() const {
  if (!heated) return 0;
  if (outline != TIfcOutlineSource::None) return std::max(0.0, outlineArea - lowRoofArea - voidArea);
  return spacesArea;
}

QString IfcEraStoreyText(const TIfcEraStorey& s) {
  auto m2 = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral(" m²"); };
  QString how;
  if (!s.heated)
    how = translated("IfcEraNotHeated", "non chauffé (sous le terrain, sans locaux ou sur le toit)");
  else if (s.outline == TIfcOutlineSource::None && !(s.spacesArea > 0))
    how = translated("IfcEraNoOutlineNoSpaces", "ni contour fermé ni locaux");
  else if (s.outline == TIfcOutlineSource::None)
    how = translated("IfcEraFromSpaces", "surfaces nettes des locaux (pas de contour)") +
          QStringLiteral(" ") + m2(s.spacesArea);
  else
    how = (s.outline == TIfcOutlineSource::Walls ? translated("IfcEraFromWalls", "contour extérieur des murs")
                                                 : translated("IfcEraFromSlabs", "contour des dalles")) +
          u' ' + m2(s.outlineArea) + QStringLiteral(" − ") + m2(s.lowRoofArea) + u' ' +
          translated("IfcEraLowRoof", "sous un toit à moins de 1,0 m");
  if (s.heated && s.outline != TIfcOutlineSource::None && s.voidArea > 0)
    how += QStringLiteral(" − ") + m2(s.voidArea) + u' ' +
           translated("IfcEraFloorVoids", "de vides dans le plancher (trémies, vides sur l'étage inférieur)");
  return translated("IfcRemark", "%1 : %2").arg(s.name, how + QStringLiteral(" = ") + m2(s.area()));
}

QStringList IfcPlanMissing(const TIfcImportPlan& plan) {
  QStringList out;
  // A group without construction is left out (with a remark) unless the user gives it one.
  for (const TIfcElementGroup& g : plan.groups) {
    if (g.situation != TIfcSituation::Unknown || g.needsConstruction()) continue;
    QString line = translated("IfcMissingSituation", "Situation à préciser :") + u' ' + g.name;
    // The model's word against what lies below or beside: the user is asked.
    if (g.contradicted != TIfcSituation::Unknown)
      line += QStringLiteral(" (") +
              translated("IfcMissingContradicted", "le modèle le dit intérieur ; trouvé :") + u' ' +
              IfcSituationText(g.contradicted) + u')';
    if (g.proposed != TIfcSituation::Unknown)
      line += QStringLiteral(" (") +
              translated("IfcMissingNoHeatedSide", "aucun local chauffé de part et d'autre ; proposé :") +
              u' ' + IfcSituationText(g.proposed) + u')';
    if (g.found != TIfcSituation::Unknown)
      line += QStringLiteral(" (") + translated("IfcMissingFound", "le modèle n'en dit rien ; trouvé :") +
              u' ' + IfcSituationText(g.found) + u')';
    out << line;
  }
  if (!(plan.energyReferenceArea > 0))
    out << translated("IfcMissingEra",
                      "la surface de référence énergétique (le modèle n'a ni contour d'étage chauffé ni "
                      "locaux mesurés)");
  return out;
}

QStringList IfcLayersOutOfLCA(const TIfcImportPlan& plan, const TMaterialList* registry,
                              TLCADataVersion version) {
  QStringList out;
  for (const TIfcMaterialChoice& c : plan.materials) {
    if (!c.layered) continue;
    QString why;
    if (c.libraryId.isEmpty()) {
      if (c.air) continue;
      why = translated("IfcOutUnmatched", "sans équivalent dans la bibliothèque");
    } else {
      const TMaterial* m = registry ? registry->FindMaterial(c.libraryId) : nullptr;
      if (!m || m->IsAir() || m->IsLCAOk(version)) continue;
      why = translated("IfcOutNoLCAData", "matériau de la bibliothèque sans données d'écobilan :") + u' ' +
            m->DisplayName();
    }
    out << c.name + QStringLiteral(" (") + why + QStringLiteral(") – ") + c.usedBy.join(QStringLiteral(", "));
  }
  return out;
}

bool RememberIfcMaterialChoices(const TIfcImportPlan& plan, const QString& choicesFile, QString* error) {
  if (choicesFile.isEmpty()) return true;
  QSettings s(choicesFile, QSettings::IniFormat);
  s.beginGroup(kChoicesGroup);
  for (const TIfcMaterialChoice& c : plan.materials) {
    if (c.origin != TIfcMatchOrigin::User || c.libraryId.isEmpty()) continue;
    const QString key = normalised(c.name).replace(u' ', u'_');
    s.setValue(key.isEmpty() ? QStringLiteral("_") : key, QStringList{c.name, c.libraryId});
  }
  s.endGroup();
  s.sync();
  if (s.status() == QSettings::NoError) return true;
  if (error)
    *error = translated("IfcChoicesNotSaved", "Les choix de matériaux n'ont pas pu être enregistrés dans") +
             u' ' + choicesFile;
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Project

namespace {

// One layer of an imported construction: the library material (its layer of nearest thickness) or, for a
// material the library does not match, the plan material whose placeholder it takes.
struct TImportedLayer {
  QString id;            // the library material; empty for a placeholder
  int placeholder = -1;  // the plan material of the placeholder
  double thickness = 0;  // m
  bool bearing = false;  // marked as bearing structure
};

// The library layer a layer of the model takes: of its library material the layer of nearest thickness; an
// air layer proposed by kind, or an air layer without library material, the library's air layer of nearest
// thickness (the air layers of the tables hold for their own thickness only). Null for a material without
// library match (its placeholder) and an air layer the library has none for.
const TMaterial* layerMaterial(const TIfcMaterialChoice* choice, bool air, double thickness,
                               const TMaterialList* registry, const TLibraryIndex& library) {
  if (choice && !choice->libraryId.isEmpty()) {
    const TMaterial* m = registry ? registry->FindMaterial(choice->libraryId) : nullptr;
    if (m && m->IsAir() && choice->origin == TIfcMatchOrigin::Kind)
      m = library.kindOf(QStringLiteral("air"), thickness);
    return library.nearestOfSameRecord(m, thickness);
  }
  if (air || (choice && choice->air)) return library.kindOf(QStringLiteral("air"), thickness);
  return nullptr;
}

std::vector<TImportedLayer> importedLayers(const TIfcModel& model, const TIfcImportPlan& plan,
                                           const TIfcConstructionPlan& construction,
                                           const TMaterialList* registry, const TLibraryIndex& library) {
  struct Layer {
    int material;  // plan material, -1 none
    double thickness;
    bool air;
    bool bearing;
  };
  std::vector<Layer> layers;
  const auto bearing = [&](size_t layer) {
    return layer < construction.bearing.size() && construction.bearing[layer];
  };
  if (construction.layerSet >= 0 && construction.layerSet < int(model.layerSets.size())) {
    for (const TIfcLayer& l : model.layerSets[size_t(construction.layerSet)].layers) {
      int planMaterial = -1;
      if (l.material >= 0 && l.material < int(model.materials.size())) {
        const QString key = normalised(model.materials[size_t(l.material)].name);
        for (size_t m = 0; m < plan.materials.size() && planMaterial < 0; ++m)
          if (plan.materials[m].key == key) planMaterial = int(m);
      }
      layers.push_back({planMaterial, l.thickness, l.isAirLayer, bearing(layers.size())});
    }
    // The program lists layers from the interior.
    if (construction.outsideFirst) std::reverse(layers.begin(), layers.end());
  } else if (construction.material >= 0) {
    // The thickness of the first element of a group of this construction.
    double thickness = 0;
    for (const TIfcElementGroup& g : plan.groups)
      if (g.construction >= 0 && &plan.constructions[size_t(g.construction)] == &construction)
        for (int e : g.elements)
          if (thickness <= 0 && model.elements[size_t(e)].thickness.known())
            thickness = model.elements[size_t(e)].thickness.value;
    layers.push_back({construction.material, thickness, false, bearing(0)});
  }
  std::vector<TImportedLayer> out;
  for (const Layer& l : layers) {
    if (l.thickness <= 0) continue;
    TImportedLayer layer;
    layer.thickness = l.thickness;
    layer.bearing = l.bearing;
    const TIfcMaterialChoice* choice = l.material >= 0 ? &plan.materials[size_t(l.material)] : nullptr;
    const TMaterial* m = layerMaterial(choice, l.air, l.thickness, registry, library);
    if (choice && !choice->libraryId.isEmpty())
      layer.id = m ? m->id() : choice->libraryId;
    else if (m)
      layer.id = m->id();
    else if (l.material >= 0 && !l.air && !choice->air)
      layer.placeholder = l.material;
    if (!layer.id.isEmpty() || layer.placeholder >= 0) out.push_back(layer);
  }
  return out;
}

// The construction string of layers; a placeholder layer takes placeholderIds' material of its plan
// material (none where that is empty). Empty when no layer is written.
QString constructionText(const std::vector<TImportedLayer>& layers, const QStringList& placeholderIds) {
  QString s = QStringLiteral("001[1;0:");
  bool any = false;
  for (const TImportedLayer& l : layers) {
    const QString id = l.placeholder >= 0 ? placeholderIds.value(l.placeholder) : l.id;
    if (id.isEmpty()) continue;
    s += QString::number(kImportedLayerLifespan) + u'$' + FloatToStrDot(l.thickness) + u'@' + id;
    // A bearing layer carries the structure option; its lifespan follows from it.
    if (l.bearing) s += QStringLiteral("(O") + OtherOptionToStr(layOptSupStruct) + u')';
    s += u';';
    any = true;
  }
  return any ? s + u']' : QString();
}

QString constructionString(const TIfcModel& model, const TIfcImportPlan& plan,
                           const TIfcConstructionPlan& construction, const TMaterialList* registry,
                           const TLibraryIndex& library, const QStringList& placeholderIds) {
  return constructionText(importedLayers(model, plan, construction, registry, library), placeholderIds);
}

}  // namespace

QString IfcConstructionString(const TIfcModel& model, const TIfcImportPlan& plan,
                              const TIfcConstructionPlan& construction, const TMaterialList* registry,
                              const QStringList& placeholderIds) {
  return constructionString(model, plan, construction, registry, TLibraryIndex(registry), placeholderIds);
}

namespace {

QString millimetres(double metres) {
  constexpr double kTenthsPerMetre = 10000;
  return QString::number(std::round(metres * kTenthsPerMetre) / 10);
}

}  // namespace

QStringList IfcMaterialThicknessTexts(const TIfcImportPlan& plan, const TMaterialList* registry) {
  // Thicknesses that differ by less than this are the same (m).
  constexpr double kSameThickness = 5e-5;
  const TLibraryIndex library(registry);
  QStringList out;
  for (const TIfcMaterialChoice& c : plan.materials) {
    const double model = c.typicalThickness;
    if (!(model > 0)) {
      out << QString();
      continue;
    }
    const TMaterial* m = layerMaterial(&c, c.air, model, registry, library);
    const double used = m && m->FixedThickness() > 0 ? double(m->FixedThickness()) : model;
    if (std::fabs(used - model) < kSameThickness) {
      out << millimetres(model);
      continue;
    }
    const QString why =
        m->IsAir()
            ? translated("IfcThicknessAir", "lame d'air des tables, pour son épaisseur")
            : translated("IfcThicknessProduct", "produit de la bibliothèque fait dans cette épaisseur");
    out << millimetres(model) + QStringLiteral(" → ") + millimetres(used) + QStringLiteral(" (") + why + u')';
  }
  return out;
}

namespace {

// The material of a placeholder layer in a U-value computed before the project is made: the placeholder's
// thermal values, without library record.
std::unique_ptr<TMaterial> placeholderForCalculation() {
  TMaterialValues v;
  v.forceId = QStringLiteral("placeholder");
  v.conductivity = kPlaceholderLambda;
  v.density = kPlaceholderDensity;
  v.thermCapa = kPlaceholderHeat / kSecondsPerHour;
  v.muMin = v.muMax = kPlaceholderMu;
  return std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr);
}

// The window or door the project makes of a group.
void setWindowOfGroup(TOrmaWindow& w, const TIfcElementGroup& g, int zone) {
  w.FName = g.name;
  w.FNbObjects = g.count();
  w.FArea = g.area;
  w.FWinFrameCheck = false;
  w.FWinFrame = IfcFrameType(g.frame);
  w.FShd_WinWidth = g.width;
  w.FShd_WinHeight = g.height;
  w.FParentZone = zone;
}

// The sections of imported layers as the project reads them, each placeholder layer of placeholder's
// values in its place; false when no layer is left or the library layers do not read.
bool sectionsOf(const std::vector<TImportedLayer>& layers, const TMaterialList& registry,
                const TMaterial& placeholder, TMatSections& sections) {
  if (layers.empty()) return false;
  const QString text = constructionText(layers, {});
  if (text.isEmpty())
    sections.emplace_back();
  else if (!StrToMatSections(&registry, text, sections) || sections.size() != 1)
    return false;
  std::vector<TMatLayer>& made = sections[0].layers;
  size_t at = 0;
  for (const TImportedLayer& l : layers) {
    if (l.placeholder >= 0) {
      TMatLayer layer;
      layer.material = &placeholder;
      layer.Thickness = layer.FileThickness = l.thickness;
      layer.Lifespan = kImportedLayerLifespan;
      made.insert(made.begin() + std::ptrdiff_t(std::min(at, made.size())), layer);
    }
    ++at;
  }
  return true;
}

TOrmaGroup* situationGroup(TOrmaProject& project, TIfcSituation s,
                           std::vector<std::pair<TIfcSituation, TOrmaGroup*>>& made) {
  for (const auto& [situation, group] : made)
    if (situation == s) return group;
  TOrmaGroup* g = project.AddGroup(false);
  g->setName(IfcSituationText(s));
  TOrmaCalcOptions o = g->ownCalcoptions();
  o.OwnerEnvAgainst = againstOf(s);
  g->setCalcoptions(o);
  made.emplace_back(s, g);
  return g;
}

// The construction element the project makes of a group, of the construction record (empty: none yet).
TOrmaItem* addItemOfGroup(TOrmaProject& project, const TIfcElementGroup& g, const QString& record,
                          std::vector<std::pair<TIfcSituation, TOrmaGroup*>>& situations) {
  TOrmaItem* item = project.AddItem(false);
  if (!record.isEmpty()) item->RedirectConstruction(record);
  item->setParentZone(kNoZone);
  item->setName(g.name);
  item->setOwnerEnvType(envTypeOf(g.kind));
  item->setArea(g.area);
  item->setIsInternal(g.situation == TIfcSituation::Interior);
  if (g.situation != TIfcSituation::Interior && g.situation != TIfcSituation::Unknown)
    item->setSelectedGroup(situationGroup(project, g.situation, situations));
  if (g.kind == TIfcElementGroup::Kind::Roof) item->setRoofType(roofFlat);
  return item;
}

}  // namespace

namespace {

std::optional<double> groupUValue(const TIfcModel& model, const TIfcImportPlan& plan,
                                  const TIfcElementGroup& group, const TMaterialList* registry,
                                  const TLibraryIndex& library, TUValueProject& uProject) {
  // The element the project makes of the group, in a project of its own, computes its U-value itself.
  long double u = 0;
  if (group.isOpening()) {
    TOrmaWindow* w = uProject.project().AddWindow(false);
    setWindowOfGroup(*w, group, IfcFirstHeatedCategory);
    u = w->uValueCalc();
  } else {
    if (!registry || !group.libraryConstruction.isEmpty() || group.construction < 0 ||
        group.construction >= int(plan.constructions.size()))
      return std::nullopt;
    const std::vector<TImportedLayer> layers =
        importedLayers(model, plan, plan.constructions[size_t(group.construction)], registry, library);
    const std::unique_ptr<TMaterial> placeholder = placeholderForCalculation();
    TMatSections sections;
    if (!sectionsOf(layers, *registry, *placeholder, sections)) return std::nullopt;
    // A group of unknown situation is computed against the exterior until the user chooses.
    TIfcElementGroup placed = group;
    if (placed.situation == TIfcSituation::Unknown) placed.situation = TIfcSituation::Exterior;
    const TOrmaItem* item = addItemOfGroup(uProject.project(), placed, QString(), uProject.situations());
    // The element only reads the registry (its materials are those of the sections).
    const TOrmaItemUValue r = item->UValueOf(sections, const_cast<TMaterialList*>(registry));
    if (!r.valid) return std::nullopt;
    u = r.U;
  }
  if (!(u > 0) || !std::isfinite(double(u))) return std::nullopt;
  return double(u);
}

}  // namespace

std::optional<double> IfcGroupUValue(const TIfcModel& model, const TIfcImportPlan& plan,
                                     const TIfcElementGroup& group, const TMaterialList* registry) {
  // Only a construction's layers look up the library.
  const bool layered = !group.isOpening() && group.libraryConstruction.isEmpty() && group.construction >= 0;
  TUValueProject uProject;
  return groupUValue(model, plan, group, registry, TLibraryIndex(layered ? registry : nullptr), uProject);
}

std::vector<std::optional<double>> IfcGroupUValues(const TIfcModel& model, const TIfcImportPlan& plan,
                                                   const TMaterialList* registry) {
  const TLibraryIndex library(registry);
  TUValueProject uProject;
  std::vector<std::optional<double>> out;
  out.reserve(plan.groups.size());
  for (const TIfcElementGroup& g : plan.groups)
    out.push_back(groupUValue(model, plan, g, registry, library, uProject));
  return out;
}

bool IfcStatedUDiffers(const TIfcElementGroup& group, double computedU) {
  if (!(group.statedUMax > 0) || !(computedU > 0)) return false;
  const double limit = IfcStatedUTolerance * computedU;
  return std::fabs(group.statedUMin - computedU) > limit || std::fabs(group.statedUMax - computedU) > limit;
}

namespace {

// A project material of the model material's name with placeholder thermal values and no LCA data set,
// held for the project only.
std::unique_ptr<TBasicMaterialDB> placeholderMaterial(const QString& name, QString& layerId) {
  auto mat = std::make_unique<TSimpleMaterialDB>();
  mat->id = NewGUIDString();
  mat->SetProjectOnly(true);
  for (const char* lang : {"de", "fr", "it", "en"}) mat->addName(QString::fromLatin1(lang), QString(), name);
  mat->information()->addcountry(kPlaceholderCountry, 0, 0);
  TOMatdb_layer* layer = mat->AddLayer();
  layer->id = NewGUIDString();
  layer->addGeometry(QString(), 0, QString(), QString(), QString());
  layer->addThermal(QString(), kPlaceholderLambda, 0, kPlaceholderMu, kPlaceholderMu,
                    kPlaceholderHeat / kSecondsPerHour, 0, 0, 0, 0, 0);
  layer->addPhysical(QString(), 0, 0, 0, 0, kPlaceholderDensity, 0, QString(), QString(), QString(),
                     QString());
  layerId = layer->id + u'.' + kPlaceholderCountry;
  return mat;
}

// Remarks on the U-values the model states that differ from the computed ones.
void remarkStatedUs(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList* registry,
                    const TLibraryIndex& library, QStringList& remarks) {
  TUValueProject uProject;
  for (const TIfcElementGroup& g : plan.groups) {
    if (!(g.statedUMax > 0)) continue;
    const std::optional<double> u = groupUValue(model, plan, g, registry, library, uProject);
    if (u && IfcStatedUDiffers(g, *u))
      remarks << translated("IfcRemarkStatedU", "Valeur U du modèle %1 W/(m²·K), calculée %2 W/(m²·K) :")
                         .arg(IfcStatedUText(g), FloatToStrDot(std::round(*u * 1000) / 1000)) +
                     u' ' + g.name;
  }
}

}  // namespace

std::unique_ptr<TOrmaProject> CreateIfcProject(const TIfcModel& model, const TIfcImportPlan& plan,
                                               const TMaterialList* registry, QStringList& remarks) {
  remarks = plan.remarks;
  auto project = std::make_unique<TOrmaProject>();
  project->CommentTitle0 = plan.title;
  project->CommentContain0 = translated("IfcImportedFrom", "Projet importé du modèle IFC") + u' ' +
                             QFileInfo(model.fileName).fileName();

  // Placeholder materials of the unmatched materials (only those some construction uses are kept).
  QStringList placeholderIds;
  std::vector<std::unique_ptr<TBasicMaterialDB>> placeholders(plan.materials.size());
  for (size_t m = 0; m < plan.materials.size(); ++m) {
    QString id;
    if (plan.materials[m].libraryId.isEmpty() && !plan.materials[m].air)
      placeholders[m] = placeholderMaterial(plan.materials[m].name, id);
    placeholderIds << id;
  }
  std::vector<bool> placeholderUsed(plan.materials.size(), false);

  // Construction records, one per construction that has layers.
  QStringList recordIds;
  const TLibraryIndex library(registry);
  for (const TIfcConstructionPlan& c : plan.constructions) {
    const QString text = constructionString(model, plan, c, registry, library, placeholderIds);
    if (text.isEmpty()) {
      recordIds << QString();
      continue;
    }
    const QString id = NewGUIDString();
    std::unique_ptr<TBasicMaterialDB> record;
    try {
      record = TBasicMaterialDB::createFromString(PravixConstructionRecordText(id, c.name, text), false);
    } catch (const std::exception&) {
      record.reset();
    }
    if (!record) {
      recordIds << QString();
      continue;
    }
    for (int m = 0; m < placeholderIds.size(); ++m)
      if (!placeholderIds[m].isEmpty() && text.contains(placeholderIds[m])) {
        placeholderUsed[size_t(m)] = true;
        // A construction naming a placeholder is no library record either.
        record->SetProjectOnly(true);
      }
    recordIds << id;
    project->AddImportedRecord(std::move(record));
  }
  for (size_t m = 0; m < placeholders.size(); ++m) {
    if (!placeholders[m] || !placeholderUsed[m]) continue;
    project->AddImportedRecord(std::move(placeholders[m]));
    remarks << translated(
                   "IfcRemarkUnmatched",
                   "Matériau sans équivalent dans la bibliothèque, compté avec des valeurs provisoires "
                   "(λ 1 W/(m·K)) et hors de l'écobilan :") +
                   u' ' + plan.materials[m].name;
  }

  remarkStatedUs(model, plan, registry, library, remarks);

  std::vector<std::pair<TIfcSituation, TOrmaGroup*>> situations;
  const int heatedZone =
      std::clamp(plan.energyReferenceCategory, IfcFirstHeatedCategory, IfcLastHeatedCategory);
  for (const TIfcElementGroup& g : plan.groups) {
    if (g.isOpening()) {
      setWindowOfGroup(*project->AddWindow(false), g, heatedZone);
      continue;
    }
    QString record = g.libraryConstruction;
    if (record.isEmpty() && g.construction >= 0 && g.construction < recordIds.size())
      record = recordIds[g.construction];
    if (record.isEmpty()) {
      remarks << translated("IfcRemarkNoConstruction", "Élément laissé de côté, sans construction :") + u' ' +
                     g.name;
      continue;
    }
    addItemOfGroup(*project, g, record, situations);
  }

  if (plan.energyReferenceArea > 0) project->setCatFloorArea(heatedZone, plan.energyReferenceArea);

  if (!remarks.isEmpty()) {
    project->CommentTitle1 = translated("IfcRemarksTitle", "Remarques de l'import IFC");
    project->CommentContain1 = remarks.join(u'\n');
  }
  return project;
}
