/*
 * Builds the page of one material as a single HTML string: a frame with the title, then the
 * explanation, the table of links and the property sections read from the material's library
 * record and layer. The properties are collected in Section objects, which are filled first and
 * closed in page order at the end, so that a section without rows leaves no heading. WebLinkTarget
 * decides which links are listed, and AddLinkKindPictures gives the document the images that the
 * link rows refer to by number. Section headings go through the translate callback with a French
 * default.
 */
#include "uMaterialDescription.h"

#include <QLocale>
#include <QStringList>
#include <QTextDocument>

#include "uConstructionMaterial.h"
#include "uDisplayNumbers.h"
#include "uEditorIcons.h"
#include "uHelpers.h"
#include "uMatDBGroups.h"
#include "uMatDBInfo.h"
#include "uMatDBLCA.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"

namespace {

constexpr int kSignificantDigits = 4;
// Fifteen is the number of decimal digits that a double holds reliably; more would bring out
// binary rounding noise.
constexpr int kGeneralDigits = 15;
constexpr double kBytesPerKilobyte = 1024.0;

// The text is escaped before the break tags are inserted, as the other order would show the tags
// themselves as text. CR LF and a lone CR are both brought to LF first, so that a Windows line end
// gives one break and not two.
QString escaped(const QString& text) {
  QString t = text.toHtmlEscaped();
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return t;
}

// The rows of one property section, gathered until close() wraps them in a heading. The callback
// is held by reference and must outlive the section, which holds for the local sections of
// BuildMaterialDescription.
struct Section {
  QString lines;
  const TDescriptionTranslate& tr;
  // An empty value drops the row, so callers pass library fields without testing them. The value
  // "." asks for a row with the label alone, and an empty label leaves out the colon.
  void line(const QString& label, const QString& value) {
    if (value.isEmpty()) return;
    lines += QStringLiteral("\r\n<div class=\"proptext\"><b>") + escaped(label) + QStringLiteral("</b>");
    if (value != QLatin1String("."))
      lines += (label.isEmpty() ? QString() : QStringLiteral(": ")) + escaped(value);
    lines += QStringLiteral("</div>");
  }
  // The defaults hold accented letters and signs such as "³" as UTF-8 bytes, which fromLatin1
  // would garble; the identifiers are plain ASCII.
  void text(const char* id, const char* def, const QString& value) {
    line(tr(QString::fromLatin1(id), QString::fromUtf8(def)), value);
  }
  // Zero counts as a value not stated and gives no row. The emission rows rely on this: their
  // marker for "not measured" is turned into 0 before it comes here.
  void number(const char* id, const char* def, long double value) {
    if (value == 0) return;
    text(id, def, FormatSignificant(kSignificantDigits, QStringLiteral("0"), value));
  }
  // Without rows the result is empty, so the caller can join all sections and test the joined text
  // once to learn whether there is anything to show.
  QString close(const char* id, const char* def) const {
    if (lines.isEmpty()) return {};
    return QStringLiteral("\r\n<div class=\"prophead\">") +
           escaped(tr(QString::fromLatin1(id), QString::fromUtf8(def))) + QStringLiteral("</div>\r\n<div>") +
           lines + QStringLiteral("\r\n</div><p>");
  }
};

}  // namespace

// The checks are made on the parsed URL and not on the text. An address with another scheme, such
// as ftp, keeps it and is refused, and so is one without a host. TolerantMode lets Qt mend small
// errors such as a blank in the path instead of rejecting the address.
QUrl WebLinkTarget(const QString& href) {
  QString address = href.trimmed();
  if (address.isEmpty()) return {};
  if (!address.contains(QStringLiteral("://"))) address.prepend(QStringLiteral("http://"));
  const QUrl url(address, QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return {};
  return url;
}

// Each picture is registered under the bare number of its kind, the same text that the link rows
// write as image source; the two must stay equal or the picture is not found.
void AddLinkKindPictures(QTextDocument* document) {
  for (int kind : {linkOther, linkDocument, linkImage})
    document->addResource(QTextDocument::ImageResource, QUrl(QString::number(kind)),
                          LinkKindPicture(kind).toImage());
}

// Without a library record or a layer the page is only the frame with the material's name, and
// content stays false even when lca carries a reference entry.
QString BuildMaterialDescription(const TMaterial& m, const QString& language, const TDescriptionTranslate& tr,
                                 bool developer, bool& content, const TDescriptionLCA& lca) {
  content = false;
  const TSimpleMaterialDB* rec = m.ParentMaterial();
  const TOMatdb_layer* layer = m.ParentMatLayer();
  QString html = QStringLiteral(
                     "<html><head><style>"
                     "body{font-family:Arial;font-size:10px;margin:0}"
                     ".titre{color:white;font-size:18px;font-weight:bold}"
                     ".texte{font-size:11px}"
                     ".prophead{font-weight:bold;color:#003366;background:#e5eaef;border:1px solid #003366}"
                     ".proptext{color:#003366;border-left:1px solid #003366;border-right:1px solid #003366;"
                     "border-bottom:1px solid #003366}"
                     "a{color:#003366}"
                     "</style></head><body><table width=100% cellspacing=0 cellpadding=4>"
                     "<tr><td height=60 bgcolor=#003366 class=\"titre\">") +
                 escaped(m.TranslatedName()) + QStringLiteral("</td></tr><tr><td><p class=\"texte\"></p>");
  if (rec && layer) {
    if (const TOMatdb_explanation* ex = rec->GetExplanationInfo(language); ex && !ex->text.isEmpty()) {
      html += escaped(ex->text);
      content = true;
    }
    QString links;
    // information() is tested before its list is read, so a record without it simply gives no
    // links.
    for (int i = 0; rec->information() && i < int(rec->information()->Webinfos.size()); ++i) {
      const TOMatdb_webinfo* w = rec->GetWebinfoInfo(i);
      // A link without a language is listed for every language; one with a language must match the
      // active one, upper and lower case being equal.
      if (!w || (!w->lang.isEmpty() && w->lang.compare(language, Qt::CaseInsensitive) != 0)) continue;
      QString ext;
      const int kind = w->GetLinkInfo(ext);
      const QUrl target = WebLinkTarget(w->href);
      // Skipped before any text is added, so that no half-written row is left in the table.
      if (kind == linkImage || target.isEmpty()) continue;
      // FullyEncoded turns blanks and accented letters into percent codes but leaves the "&"
      // between query parameters, so the result still has to be HTML-escaped to stand in an
      // attribute.
      const QString href = target.toString(QUrl::FullyEncoded).toHtmlEscaped();
      // The picture of the document kind (named by its number, see AddLinkKindPictures), then the title.
      links += QStringLiteral("\r\n<tr><td width=25 align=center valign=top><a href=\"") + href +
               QStringLiteral("\"><img src=\"%1\" border=0></a></td>").arg(kind) +
               QStringLiteral("<td class=\"texte\" valign=top><a href=\"") + href + QStringLiteral("\">") +
               escaped(w->title.isEmpty() ? w->href : w->title) + QStringLiteral("</a>");
      // Rounded to whole kilobytes: 512 bytes give 0.5 and show as 1 kb, while 511 bytes, or a
      // size of 0, show nothing.
      const long long kb = qRound64(double(w->size) / kBytesPerKilobyte);
      if (kb > 0) links += QStringLiteral("&nbsp;%1&nbsp;kb").arg(kb);
      if (!w->text.isEmpty()) links += QStringLiteral("<br>\r\n") + escaped(w->text);
      links += QStringLiteral("</td></tr>");
    }
    if (!links.isEmpty()) {
      html += QStringLiteral("\r\n<p class=\"texte\"></p>\r\n<table width=100% border=0>") + links +
              QStringLiteral("\r\n</table>");
      content = true;
    }
    html += QStringLiteral("\r\n<p>");
    // The country selects which values of the layer are shown. Each lookup below may give null,
    // and its section then stays empty.
    const QString country = m.CountryCode();
    Section countries{{}, tr};
    Section labels{{}, tr};
    if (const TOMatdb_information* info = rec->information()) {
      const QString from = tr(QStringLiteral("startfrom"), QStringLiteral("depuis"));
      const QString until = tr(QStringLiteral("until"), QString::fromUtf8("jusqu'à"));
      // An entry of another type gives null in the cast and is passed over.
      for (const auto& o : info->Countries)
        if (const auto* c = dynamic_cast<const TOMatdb_country*>(o.get()))
          countries.line(c->name, c->GetCountrySellsToString(from, until));
      // A label without a text passes "." because an empty value would drop its row.
      for (const auto& o : info->Labels)
        if (const auto* l = dynamic_cast<const TOMatdb_label*>(o.get()))
          labels.line(l->name, l->text.isEmpty() ? QStringLiteral(".") : l->text);
    }
    Section geo{{}, tr};
    Section thermal{{}, tr};
    Section physical{{}, tr};
    Section security{{}, tr};
    Section acoustic{{}, tr};
    Section other{{}, tr};
    Section reference{{}, tr};
    Section manufacturer{{}, tr};
    Section emission{{}, tr};
    // The thickness is a number and is left out at 0, whereas length and width are texts and are
    // left out only when empty.
    if (const TOMatdb_geometry* g = layer->GetGeometryInfo(country)) {
      geo.number("BTK_Thick", "Epaisseur [mm]", g->thick);
      geo.text("BTK_length", "Longueur [mm]", g->length);
      geo.text("BTK_width", "Largeur [mm]", g->width);
      geo.text("BTK_design", "Détail", g->design);
    }
    if (const TOMatdb_thermal* t = layer->GetThermalInfo(country)) {
      thermal.number("BTK_lambda_value", "Conductivité [W/(m K)]", t->lambda_value);
      thermal.number("BTK_lambda_value_dry", "Conductivité mesuré dans un ambiant sec [W/(m K)]",
                     t->lambda_value_dry);
      thermal.number("BTK_mu_min", "Minimum du facteur de résistance à la diffusion [-]", t->mu_min);
      thermal.number("BTK_mu_max", "Maximum du facteur de résistance à la diffusion [-]", t->mu_max);
      thermal.number("BTK_therm_capa", "Capacité thermique massique [Wh/(kg.K)]", t->therm_capa);
      thermal.number("BTK_W80_coef", "Quantité d'eau stocké si atmosphère à 23°/80% [kg/m3]", t->W80_coef);
      thermal.number("BTK_Wf_coef", "Quantité d'eau stockée à saturation [kg/m3]", t->Wf_coef);
      thermal.number("BTK_A_coef", "Capacité d'absorption du liquide [kg/m2s0.5]", t->A_coef);
      thermal.number("BTK_B_coef", "Augmentation de la conductivité thermique lié à l'humidité [%/M.-%]",
                     t->B_coef);
    }
    if (const TOMatdb_physical* p = layer->GetPhysicalInfo(country)) {
      physical.number("BTK_MinElas", "Minimum du module d'élasticité [N/mm2]", p->MinElas);
      physical.number("BTK_MaxElas", "Maximum du module d'élasticité [N/mm2]", p->MaxElas);
      physical.number("BTK_ResCompMin", "Résistance à la compression pour 10% de déformation élastique [kPa]",
                      p->ResCompMin);
      physical.number("BTK_ResTractMin", "Résistance à la traction [kPa]", p->ResTractMin);
      physical.number("BTK_density", "densité du matériel en [kg/m3]", p->density);
      physical.number("BTK_Porosity", "Porosité [m3/m3]", p->Porosity);
      physical.text("BTK_T", "Tolérance d'épaisseur", p->T);
      physical.text("BTK_CP", "Niveau de compressibilité", p->CP);
      physical.text("BTK_WS", "Absorption d'eau à court terme", p->WS);
      physical.text("BTK_DS_TH", "Stabilité dimensionnel", p->DS_TH);
    }
    if (const TOMatdb_security* s = layer->GetSecurityInfo(country)) {
      security.text("BTK_FireClass", "Indice d'incendie selon la AEAI", s->FireClass);
      security.text("BTK_FireResis", "Résistance au feu, classe selon EN 13501-1", s->FireResis);
      security.text("BTK_Baustoffklasse", "Résistance au feu, classe selon DIN 4102", s->Baustoffklasse);
      security.text("BTK_FireReact", "Classe de réaction au feu", s->FireReact);
    }
    if (const TOMatdb_acoustic* a = layer->GetAcousticInfo(country)) {
      acoustic.number("BTK_n125", "n125 coefficient d'absorption acoustique [-]", a->n125);
      acoustic.number("BTK_n250", "n250 coefficient d'absorption acoustique [-]", a->n250);
      acoustic.number("BTK_n500", "n500 coefficient d'absorption acoustique [-]", a->n500);
      acoustic.number("BTK_n1000", "n1000 coefficient d'absorption acoustique [-]", a->n1000);
      acoustic.number("BTK_n2000", "n2000 coefficient d'absorption acoustique [-]", a->n2000);
      acoustic.number("BTK_n4000", "n4000 coefficient d'absorption acoustique [-]", a->n4000);
      acoustic.number("BTK_free_space", "Freespace coefficient d'absorption acoustique [mm]", a->free_space);
      acoustic.number("BTK_air_flow_resistivity", "Résistivité à l'écoulement de l'air [kPa·s/m³]",
                      a->air_flow_resistivity);
    }
    if (const TOMatdb_other* o = layer->GetOtherInfo(country)) {
      other.number("BTK_Rademissivity", "Coefficient d'émissivité radiative en [-]", o->Rademissivity);
      other.number("BTK_Radabsorp", "Coefficient d'absorption radiative en [-]", o->Radabsorp);
      other.number("BTK_usetemplimit", "Température limite d'emploi en [°C]", o->usetemplimit);
      other.text("BTK_ProductCode", "Code du produit utilisé pour commander un matériel", o->ProductCode);
      other.text("BTK_materialtype", "Type de matériaux selon EN", o->materialtype);
    }
    if (!lca.referenceName.isEmpty()) {
      reference.text("BTK_KBOB_eq", "Equivalent KBOB", lca.referenceName);
      reference.text("BTK_unit", "Unité", lca.referenceUnit);
      // The closing bracket of the unit is replaced by this text, so that with the French default
      // "[kg CO2-eq]" becomes "[kg CO2-eq/unité]".
      QString perUnit = tr(QStringLiteral("unit"), QString::fromUtf8("/unité")) + QStringLiteral("]");
      // The blank and the unit keep the value from being empty, so an indicator gets its row even
      // when its reference value is missing.
      for (const TDescriptionIndicator& i : lca.indicators)
        reference.line(i.abbreviation, i.referenceValue + QLatin1Char(' ') +
                                           QString(i.unit).replace(QLatin1Char(']'), perUnit));
    }
    // These rows follow the indicators of lca, so with an empty indicator list the section stays
    // empty even if the layer has impacts of its own.
    if (const TOMatdb_lcia* own = layer->GetLCIAInfo()) {
      for (const TDescriptionIndicator& i : lca.indicators) {
        QString unit = i.unit;
        // Only the unit text is rewritten, "[kWh]" to "[MJ/kg]"; the number is printed as
        // GetManufacturerData returns it.
        unit.replace(QStringLiteral("kWh"), QStringLiteral("MJ"))
            .replace(QLatin1Char(']'), QStringLiteral("/kg]"));
        manufacturer.line(
            i.abbreviation,
            FormatDisplayDigits(double(own->GetManufacturerData(i.abbreviation)), kGeneralDigits) +
                QLatin1Char(' ') + unit);
      }
    }
    if (const TOMatdb_emission* e = layer->GetEmissionInfo(country)) {
      // A value not measured is left out like an empty one.
      const auto measured = [](long double v) { return v == kEmissionNotMeasured ? 0 : v; };
      emission.number("BTK_TVOC", "TVOC (quantité après 4 semaines) [mg/m2h]", measured(e->TVOC));
      emission.number("BTK_Formaldehide", "Formaldehide (quantité après 4 semaines) [mg/m2h]",
                      measured(e->Formaldehide));
      emission.number("BTK_Ammonia", "Ammonia (quantité après 4 semaines) [mg/m2h]", measured(e->Ammonia));
      emission.number("BTK_Carginogenic", "Carginogenic (quantité après 4 semaines) [mg/m2h]",
                      measured(e->Carginogenic));
    }
    // The order of this sum is the order on the page, whatever the order in which the sections
    // were filled.
    const QString sections =
        countries.close("BTK_countries", "Pays et dates de vente") + labels.close("BTK_Labels", "Labels") +
        geo.close("BTK_Geometry", "Géometrie") + thermal.close("BTK_Thermal", "Thermique") +
        physical.close("BTK_Physical", "Caractéristiques physiques") +
        security.close("BTK_Security", "Caractéristiques sécurité") +
        acoustic.close("BTK_Acoustic", "Acoustique") + other.close("BTK_Other", "Autre") +
        reference.close("BTK_LCIA", "LCIA") + manufacturer.close("BTK_LCIA_Prod", "LCIA: Producteur") +
        emission.close("BTK_Emission", "Emission");
    if (!sections.isEmpty()) content = true;
    html += sections;
    // This has to stay inside the test for record and layer, because both ids are read without a
    // further check.
    if (developer) {
      html += QStringLiteral("\r\n<p class=\"texte\"><b>Material-Id:</b> ") + escaped(rec->id) +
              QStringLiteral("\r\n<br><b>Layer-Id:</b> ") + escaped(layer->id) + QStringLiteral("</p>");
      content = true;
    }
  }
  // Closes the cell, row and table that the frame opened, so it must be added for a material
  // without record too.
  html += QStringLiteral("\r\n<p><span class=\"texte\"></span></p></td></tr></table></body></html>");
  return html;
}
