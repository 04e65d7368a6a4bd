#pragma once

#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

namespace volley {

// Shows the stored coin total and follows every change of it, open or not.
class CoinsPanel : public ZelPanel {
public:
    Ref<RichTextLabel> CoinsText;

    void OnInit();
    void OnOpen();
    void OnCoinsChange();

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<CoinsPanel>& table);
};

} // namespace volley
