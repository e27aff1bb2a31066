// The LV2 UI's entry point: the plug-in's own editor in the host's window. It runs on the
// plug-in's message thread, at its own pace whatever the host's idle rate; what the editor
// changes reaches the host as port writes from the host's UI thread, in idle().
#include "formats/lv2/Lv2Features.h"
#include "formats/lv2/Lv2Instance.h"
#include "editor/TorvoAudioProcessorEditor.h"
#include "processor/TorvoAudioProcessor.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

namespace
{
// Holds the editor at its scale in a window of the host's.
class EditorWindow final : public juce::Component
{
public:
    EditorWindow (juce::AudioProcessor& processor, std::optional<float> hostScale, void* parent)
        : editor (openEditor (processor))
    {
        static_cast<TorvoAudioProcessorEditor&> (*editor).setHostScale (hostScale);
        addAndMakeVisible (*editor);
        const auto area = getLocalArea (editor.get(), editor->getLocalBounds());
        setSize (area.getWidth(), area.getHeight());
        setOpaque (true);
        addToDesktop (0, parent);
        setVisible (true);
    }

    ~EditorWindow() override
    {
        editor->processor.editorBeingDeleted (editor.get());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    // One editor per instance: a second UI would share, and delete, the first one's.
    static juce::AudioProcessorEditor* openEditor (juce::AudioProcessor& processor)
    {
        if (processor.getActiveEditor() != nullptr)
            throw std::runtime_error ("the plug-in's editor is open already");
        return processor.createEditorIfNeeded();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorWindow)
};

class Lv2Ui final : private juce::Timer
{
public:
    Lv2Ui (Lv2Instance& plugin, LV2UI_Write_Function writeFunction, LV2UI_Controller hostController, void* parent,
           const LV2UI_Resize* resize, std::optional<float> scale)
        : instance (plugin), write (writeFunction), controller (hostController)
    {
        hostValues.fill (std::numeric_limits<float>::quiet_NaN());
        lastSeen.fill (std::numeric_limits<float>::quiet_NaN());
        instance.messageThread().call ([&]
        {
            window = std::make_unique<EditorWindow> (instance.processor(), scale, parent);
            // The editor's controls follow what the host's ports set on the audio thread.
            startTimerHz (30);
            instance.messageThread().dispatchJuceMessages();
        });
        if (resize != nullptr)
            resize->ui_resize (resize->handle, window->getWidth(), window->getHeight());
    }

    ~Lv2Ui() override
    {
        instance.messageThread().call ([this]
        {
            stopTimer();
            window.reset();
        });
    }

    LV2UI_Widget widget() const { return (LV2UI_Widget) window->getWindowHandle(); }

    // A value the host has for a port; it moves the editor's control unless the plug-in
    // has it already.
    void portEvent (uint32_t port, float value)
    {
        const auto parameter = Lv2Ports::parameterOfPort (port, instance.channelCount());
        if (parameter >= Lv2Ports::parameterCount)
            return;
        hostValues[parameter] = value;
        instance.takeHostValue (parameter, value);
    }

    // Tells the host the values it does not have yet: the editor's changes. A value that
    // has not moved in the plug-in is not written, though the host has another: that one is
    // on its way in (a host's preset sends its events before its ports are set), and writing
    // the plug-in's would undo it. Neither is a value the plug-in took from its port.
    void idle()
    {
        for (uint32_t i = 0; i < Lv2Ports::parameterCount; ++i)
        {
            const auto plain = plainValueOf (instance.parameter (i));
            if (plain == lastSeen[i])
                continue;
            lastSeen[i] = plain;
            if (plain == hostValues[i] || instance.tookFromPort (i, plain))
                continue;
            hostValues[i] = plain;
            write (controller, Lv2Ports::parameterPort (i, instance.channelCount()), sizeof (float), 0, &plain);
        }
    }

private:
    void timerCallback() override { instance.announcePortChanges(); }

    Lv2Instance& instance;
    const LV2UI_Write_Function write;
    const LV2UI_Controller controller;
    std::unique_ptr<EditorWindow> window;
    // What the host has for each parameter's port, as far as this UI knows, and each
    // parameter's value at the last idle().
    std::array<float, Lv2Ports::parameterCount> hostValues {}, lastSeen {};
};

Lv2Ui& uiOf (LV2UI_Handle handle)
{
    return *static_cast<Lv2Ui*> (handle);
}

LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                          LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    auto* instance = static_cast<Lv2Instance*> (const_cast<void*> (findFeature (features, LV2_INSTANCE_ACCESS_URI)));
    auto* parent = const_cast<void*> (findFeature (features, LV2_UI__parent));
    if (instance == nullptr || parent == nullptr || write == nullptr)
        return nullptr;

    try
    {
        auto* ui = new Lv2Ui (*instance, write, controller, parent, featureData<LV2UI_Resize> (features, LV2_UI__resize),
                              scaleFactor (features));
        *widget = ui->widget();
        return ui;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

void portEvent (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    if (format == 0 && size == sizeof (float) && buffer != nullptr)
        uiOf (handle).portEvent (port, *static_cast<const float*> (buffer));
}

const void* extensionData (const char* uri)
{
    static const LV2UI_Idle_Interface idle { [] (LV2UI_Handle handle)
                                             {
                                                 uiOf (handle).idle();
                                                 return 0;
                                             } };
    return std::strcmp (uri, LV2_UI__idleInterface) == 0 ? &idle : nullptr;
}

const LV2UI_Descriptor descriptor {
    TORVO_LV2_URI ":UI", instantiate, [] (LV2UI_Handle handle) { delete &uiOf (handle); }, portEvent, extensionData,
};
} // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}
