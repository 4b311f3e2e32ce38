/*
 * Gives the English text for each message id, with %1, %2 and %3 as placeholders. The range
 * messages put their subject in %3, after the bounds %1 and %2. Unlike the Chinese entries, these
 * carry no third value.
 */
#include "base/MessageCatalogue.h"

namespace pelorane::base {
namespace {

using Id = MessageId;

constexpr CatalogueEntry kEntries[] = {
    {Id::OutsideWholeRange, "%3 must be between %1 and %2"},
    {Id::OutsideRange, "%3 must be between %1 and %2"},
    {Id::NotWhole, "%1 must be a whole number"},
    {Id::NotNumber, "%1 must be a number"},
    {Id::NotUnsignedWhole, "%1 must be a whole number, 0 or more"},
    {Id::SerialTooLong, "The serial number has at most 12 digits."},
    {Id::RemoteSwitchEnableLabel, "ON/OFF function enable"},
    {Id::RemoteSwitchLabel, "ON/OFF register"},
    {Id::NothingSent, "Nothing was sent: %1"},
};

}  // namespace

// The span points at a static array, so it stays valid for the whole run.
std::span<const CatalogueEntry> EnglishMessages() {
    return kEntries;
}

}  // namespace pelorane::base
