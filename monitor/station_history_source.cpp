#include "monitor/station_history_source.h"

#include "link/station_link.h"
#include "ui/desk_texts.h"

StationHistorySource::StationHistorySource(StationLink& link) : m_link(link)
{
    connect(&m_link, &StationLink::connectionChanged, this, &HistorySource::stationAwayChanged);
}

QString StationHistorySource::stationAway() const
{
    return m_link.isConnected() ? QString() : DeskTexts::kStationLost.arg(m_link.stationName());
}

std::optional<HistoryStore::Page> StationHistorySource::page(const HistoryStore::Filter& filter, int offset, int limit)
{
    const auto result = m_link.askAndWait(
        QStringLiteral("history-page"),
        {{"filter", HistoryPagesJson::filter(filter)}, {"offset", offset}, {"limit", limit}}, kWaitMs);
    if (!result)
        return std::nullopt;
    if (!result->value("ok").toBool())
        return HistoryStore::Page{{}, result->value("error").toString()};
    return HistoryPagesJson::pageOf(result->value("page").toObject());
}

std::optional<AlarmDetail> StationHistorySource::detail(const QVariantList& alarm)
{
    const auto result =
        m_link.askAndWait(QStringLiteral("history-detail"), {{"alarm", HistoryPagesJson::row(alarm)}}, kWaitMs);
    if (!result || !result->value("ok").toBool())
        return std::nullopt;
    return AlarmDetail::fromJson(result->value("detail").toObject());
}

std::optional<CsvLines> StationHistorySource::csvLines(const QVariantList& alarm)
{
    const auto result =
        m_link.askAndWait(QStringLiteral("history-lines"), {{"alarm", HistoryPagesJson::row(alarm)}}, kWaitMs);
    if (!result)
        return std::nullopt;
    if (!result->value("ok").toBool())
        return CsvLines{{}, result->value("error").toString()};
    return CsvLines{result->value("lines").toString(), {}};
}

QString StationHistorySource::noAnswer() const { return DeskTexts::kStationNoAnswer.arg(kWaitMs / 1000); }
