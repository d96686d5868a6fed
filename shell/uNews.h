#pragma once

// The product news: the product web site answers the day number (days since 1899-12-30) of its latest news;
// news are offered when that day is later than the one the user last saw ("LastDateNews" of section
// "NewsInfo" in the user option file, default 41275 = 2013-01-01). The news page opens in the desktop's
// browser. The request uses the user's proxy settings; any failure means "no news", silently.

#include <QByteArray>
#include <QString>

#include <functional>

class THttpClient;

namespace unews {
inline const QString kNewsSection = QStringLiteral("NewsInfo");
inline const QString kLastDateKey = QStringLiteral("LastDateNews");
constexpr int kDefaultLastDate = 41275;

// The page asked for the latest day ("getLastDateNews&de" for German, "&fr" otherwise).
QString NewsCheckUrl(int langId);
// The news page shown to the user.
QString NewsPageUrl(int langId);
// The day number of the answer: the text before its first carriage return as an integer.
bool ParseNewsDay(const QByteArray& answer, int& day);
// Today as a day number.
int TodayDayNumber();
// Whether the site has news the user has not seen. Never raises; false on any failure.
bool CheckNews(THttpClient& client, int langId);
bool CheckNews(int langId);
// Opens the news page (through open, the desktop's opener by default) and, when it opened, stores today as
// seen. False when the page could not be opened.
bool ShowNews(int langId, const std::function<bool(const QString& url)>& open = {});
}  // namespace unews
