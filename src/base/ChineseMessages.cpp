#include "base/MessageCatalogue.h"

namespace pelorane::base {
namespace {

using Id = MessageId;

// The original program's prompts name no field: the editor they refuse takes the focus.
constexpr unsigned kFieldOfRange = 1u << 3;
constexpr unsigned kFieldOfValue = 1u << 1;

constexpr CatalogueEntry kEntries[] = {
    {Id::OutsideWholeRange, "请输入一个在 %1 和 %2 之间的整数。", kFieldOfRange},
    {Id::OutsideRange, "请输入一个在 %1 和 %2 之间的数字。", kFieldOfRange},
    {Id::NotWhole, "请输入一个整数。", kFieldOfValue},
    {Id::NotNumber, "请输入一个数字。", kFieldOfValue},
    {Id::NotUnsignedWhole, "请输入一个正整数。", kFieldOfValue},
    {Id::SerialTooLong, "序列号最多 12 位数字。"},
    {Id::RemoteSwitchEnableLabel, "远程开关机使能"},
    {Id::RemoteSwitchLabel, "远程开关机"},
    {Id::NothingSent, "未发送任何数据：%1"},
};

}  // namespace

std::span<const CatalogueEntry> ChineseMessages() {
    return kEntries;
}

}  // namespace pelorane::base
