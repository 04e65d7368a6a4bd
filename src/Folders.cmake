# The framework's folders of src/, each with the framework folders (DEPENDS) and engine modules (ENGINE)
# it builds on. A folder comes after what it builds on, so the folders cannot include one another in a
# cycle. Every folder of src/ not listed here is the game's.
volley_framework_folder(utilities ENGINE core)
volley_framework_folder(analytics ENGINE core net)
volley_framework_folder(core DEPENDS analytics ENGINE core)
volley_framework_folder(feedback DEPENDS core ENGINE core audio haptics)
volley_framework_folder(generation DEPENDS core ENGINE core devtools)
volley_framework_folder(skins DEPENDS core generation ENGINE core render ui)
# The gesture capturer and the interfaces it calls, which panels and widgets both build on.
volley_framework_folder(gestures ENGINE core render ui)
volley_framework_folder(panels DEPENDS gestures ENGINE core animation ui)
volley_framework_folder(widgets DEPENDS gestures panels ENGINE core animation render ui)
volley_framework_folder(input DEPENDS core panels ENGINE core ui)
volley_framework_folder(movement DEPENDS core input panels ENGINE core animation physics render ui)
volley_framework_folder(animation DEPENDS feedback movement ENGINE core animation)
