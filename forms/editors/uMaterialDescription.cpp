#include "uMaterialDescription.h"

#include <QStringList>

#include "uConstructionMaterial.h"
#include "uHelpers.h"
#include "uMatDBGroups.h"
#include "uMatDBInfo.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"

namespace {

constexpr int kSignificantDigits = 4;
constexpr double kBytesPerKilobyte = 1024.0;

QString escaped(const QString& text) {
  QString t = text.toHtmlEscaped();
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return t;
}

struct Section {
  QString lines;
  const TDescriptionTranslate& tr;
  void line(const QString& label, const QString& value) {
    if (value.isEmpty()) return;
    lines += QStringLiteral("\r\n<div class=\"proptext\"><b>") + escaped(label) + QStringLiteral("</b>");
    if (value != QLatin1String("."))
      lines += (label.isEmpty() ? QString() : QStringLiteral(": ")) + escaped(value);
    lines += QStringLiteral("</div>");
  }
  void text(const char* id, const char* def, const QString& value) {
    line(tr(QString::fromLatin1(id), QString::fromUtf8(def)), value);
  }
  void number(const char* id, const char* def, long double value) {
    if (value == 0) return;
    text(id, def, FormatSignificant(kSignificantDigits, QStringLiteral("0"), value));
  }
  QString close(const char* id, const char* def) const {
    if (lines.isEmpty()) return {};
    return QStringLiteral("\r\n<div class=\"prophead\">") +
           escaped(tr(QString::fromLatin1(id), QString::fromUtf8(def))) + QStringLiteral("</div>\r\n<div>") +
           lines + QStringLiteral("\r\n</div><p>");
  }
};

}  // namespace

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

QString BuildMaterialDescription(const TMaterial& m, const QString& language, const TDescriptionTranslate& tr,
                                 bool developer, bool& content) {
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
    for (int i = 0; rec->information() && i < int(rec->information()->Webinfos.size()); ++i) {
      const TOMatdb_webinfo* w = rec->GetWebinfoInfo(i);
      if (!w || (!w->lang.isEmpty() && w->lang.compare(language, Qt::CaseInsensitive) != 0)) continue;
      QString ext;
      const int kind = w->GetLinkInfo(ext);
      const QUrl target = WebLinkTarget(w->href);
      if (kind == linkImage || target.isEmpty()) continue;
      const QString href = target.toString(QUrl::FullyEncoded).toHtmlEscaped();
      links += QStringLiteral("\r\n<tr><td class=\"texte\" valign=top><a href=\"") + href +
               QStringLiteral("\">") + escaped(w->title.isEmpty() ? w->href : w->title) +
               QStringLiteral("</a>");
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
    const QString country = m.CountryCode();
    Section geo{{}, tr};
    Section thermal{{}, tr};
    Section physical{{}, tr};
    Section security{{}, tr};
    Section other{{}, tr};
    if (const TOMatdb_geometry* g = layer->GetGeometryInfo(country)) {
      geo.number("BTK_Thick", "Epaisseur [mm]", g->thick);
      geo.text("BTK_length", "Longueur [mm]", g->length);
      geo.text("BTK_width", "Largeur [mm]", g->width);
      geo.text("BTK_design", "Détail", g->design);
    }
    if (const TOMatdb_thermal* t = layer->GetThermalInfo(country)) {
      thermal.number("BTK_lambda_value", "Conductivité [W/(m K)]", t->lambda_value);
      thermal.number("BTK_mu_min", "Minimum du facteur de résistance à la diffusion [-]", t->mu_min);
      thermal.number("BTK_mu_max", "Maximum du facteur de résistance à la diffusion [-]", t->mu_max);
      thermal.number("BTK_therm_capa", "Capacité thermique massique [Wh/(kg.K)]", t->therm_capa);
    }
    if (const TOMatdb_physical* p = layer->GetPhysicalInfo(country)) {
      physical.number("BTK_density", "densité du matériel en [kg/m3]", p->density);
    }
    if (const TOMatdb_security* s = layer->GetSecurityInfo(country)) {
      security.text("BTK_FireClass", "Indice d'incendie selon la AEAI", s->FireClass);
      security.text("BTK_FireResis", "Résistance au feu, classe selon EN 13501-1", s->FireResis);
      security.text("BTK_Baustoffklasse", "Résistance au feu, classe selon DIN 4102", s->Baustoffklasse);
      security.text("BTK_FireReact", "Classe de réaction au feu", s->FireReact);
    }
    if (const TOMatdb_other* o = layer->GetOtherInfo(country)) {
      other.number("BTK_Rademissivity", "Coefficient d'émissivité radiative en [-]", o->Rademissivity);
      other.text("BTK_ProductCode", "Code du produit utilisé pour commander un matériel", o->ProductCode);
    }
    const QString sections =
        geo.close("BTK_Geometry", "Géometrie") + thermal.close("BTK_Thermal", "Thermique") +
        physical.close("BTK_Physical", "Caractéristiques physiques") +
        security.close("BTK_Security", "Caractéristiques sécurité") + other.close("BTK_Other", "Autre");
    if (!sections.isEmpty()) content = true;
    html += sections;
    if (developer) {
      html += QStringLiteral("\r\n<p class=\"texte\"><b>Material-Id:</b> ") + escaped(rec->id) +
              QStringLiteral("\r\n<br><b>Layer-Id:</b> ") + escaped(layer->id) + QStringLiteral("</p>");
      content = true;
    }
  }
  html += QStringLiteral("\r\n<p><span class=\"texte\"></span></p></td></tr></table></body></html>");
  return html;
}
