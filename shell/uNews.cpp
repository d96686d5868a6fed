/*
 * Compares the day of the site's latest news with the day stored in the user options. CheckNews
 * only reads; ShowNews stores today once the page has opened, so later checks stay quiet until the
 * site reports a later day.
 */
#include "uNews.h"

#include <QDate>
#include <QUrl>

#include "uHelpOpener.h"
#include "uHttpClient.h"
#include "uProxyParams.h"
#include "udmTharmel.h"

namespace {
constexpr int kGerman = 1;
constexpr qint64 kMaxNewsAnswer = 64 * 1024;
// One spelling of the page for the check and the display: servers tell case apart.
QString NewsPage(int langId) {
  return langId == kGerman ? QStringLiteral("news-Vitrel-de.cfm") : QStringLiteral("news-Vitrel-fr.cfm");
}
}  // namespace

namespace unews {

// Both languages ask the same page, since NewsPage(0) is the French one; only the query names the
// language.
QString NewsCheckUrl(int langId) {
  return unet::JoinUrl(unet::ServerAddress(TServerKind::WebSite), NewsPage(0)) +
         (langId == kGerman ? QStringLiteral("?getLastDateNews&de") : QStringLiteral("?getLastDateNews&fr"));
}

QString NewsPageUrl(int langId) {
  return unet::JoinUrl(unet::ServerAddress(TServerKind::WebSite), NewsPage(langId));
}

// "41300\r\nabc" gives 41300. Without a carriage return the whole answer must be a number;
// otherwise day becomes 0.
bool ParseNewsDay(const QByteArray& answer, int& day) {
  const int cr = answer.indexOf('\r');
  bool ok = false;
  day = (cr >= 0 ? answer.left(cr) : answer).trimmed().toInt(&ok);
  return ok;
}

// 1899-12-30 is day 0, so 1900-01-01 is day 2.
int TodayDayNumber() {
  return static_cast<int>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

bool CheckNews(THttpClient& client, int langId) {
  const THttpResult r = client.get(NewsCheckUrl(langId), kMaxNewsAnswer);
  int day = 0;
  if (!r.ok() || !ParseNewsDay(r.body, day)) return false;
  return udmTharmel::ReadUserOptionInt(kNewsSection, kLastDateKey, kDefaultLastDate) < day;
}

bool CheckNews(int langId) {
  THttpClient client;
  LoadAndApplyProxyParams(client);
  return CheckNews(client, langId);
}

bool ShowNews(int langId, const std::function<bool(const QString& url)>& open) {
  const QString url = NewsPageUrl(langId);
  // The address test belongs to the default opener; a given open decides alone.
  const bool opened = open ? open(url) : unet::IsWebAddress(url) && udmTharmel::OpenDesktopUrl(QUrl(url));
  // The news count as seen only when their page was shown.
  if (opened) udmTharmel::WriteUserOptionInt(kNewsSection, kLastDateKey, TodayDayNumber());
  return opened;
}

}  // namespace unews
