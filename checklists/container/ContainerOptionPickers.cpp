/*
 * Ties the nib name of each container option picker to a factory for that class, so ScreenFactory
 * can build a picker from its name alone.
 */
#include "checklists/container/ContainerOptionPickers.h"

#include "platform/ui/ScreenFactory.h"

namespace {
// The comma fold makes one registerNib call per type, left to right. Each factory captures nothing
// and returns a new picker at every call.
template <class... Pickers>
void registerPickerNibs() {
    (ScreenFactory::registerNib(Pickers::kNibName, [] { return std::make_shared<Pickers>(); }), ...);
}
}  // namespace

void registerContainerOptionPickers() {
    // A picker class added to the header must join this list too.
    registerPickerNibs<OptionVoContainerViewController, OptionBeDoContainerViewController,
                       OptionTruNhapTramViewController, OptionTrangThaiCameraViewController,
                       OptionVachContainerViewController, OptionSanContainerViewController,
                       OptionChungLoaiNguonAViewController, OptionChungLoaiNguonBViewController,
                       OptionTinhTrangOnApViewController, OptionCongSuatMayLanhViewController,
                       OptionTinhTrangGianLanhViewController, OptionTinhTrangGianNongViewController,
                       OptionCheDoHoatDongCuaMPViewController, OptionTrangThaiATSViewController,
                       OptionChungLoaiAccuViewController, OptionTinhTrangAccuViewController,
                       OptionCocAccuViewController, OptionDayNoiAccuViewController>();
}
