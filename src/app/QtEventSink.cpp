/*
 * Hands each posted event, moved into a queued call, to the handler on the thread that owns this
 * object.
 */
#include "app/QtEventSink.h"

#include <QMetaObject>

namespace rr::app {

QtEventSink::QtEventSink(std::function<void(const net::Event&)> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

void QtEventSink::post(net::Event event) {
    QMetaObject::invokeMethod(
        this, [this, e = std::move(event)] { handler_(e); }, Qt::QueuedConnection);
}

} // namespace rr::app
