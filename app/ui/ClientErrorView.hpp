#pragma once

#include "client/session/ClientFailure.hpp"

#include <QLabel>

#include <optional>
#include <string_view>

class ScreenModel;

// One fixed sentence and identifier per failure, in the alert colour. Only an invalid response,
// a refused tier and being offline have identifiers of their own; every other failure, no
// failure and every HTTP status carry "signin.error".
class ClientErrorView final : public QLabel {
public:
    explicit ClientErrorView(const std::optional<ClientFailure>& failure, QWidget* parent = nullptr);

    // Shows the model's failure and follows it while the view exists, so a newer failure, or one
    // cleared, shows at once.
    static ClientErrorView* following(const ScreenModel& model, QWidget* parent = nullptr);

    void setFailure(const std::optional<ClientFailure>& failure);

    [[nodiscard]] static std::string_view message(const std::optional<ClientFailure>& failure);
    [[nodiscard]] static std::string_view identifier(const std::optional<ClientFailure>& failure);
};
