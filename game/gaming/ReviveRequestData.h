#pragma once

#include <functional>

namespace Quorvel::Tobrivanto {

/// The parameter of "RevivePopup": the popup answers the offer once through `ReviveConfirm`.
struct ReviveRequestData {
    std::function<void(bool revive)> ReviveConfirm;
};

}  // namespace Quorvel::Tobrivanto
