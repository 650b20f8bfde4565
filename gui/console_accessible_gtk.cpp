// SPDX-License-Identifier: GPL-2.0-or-later
// The console image and its accessible object: a read-only text that offers the log's text
// (AtkText) and announces what is appended. The accessible derives from the type the toolkit's
// accessibility module gives widgets, so it keeps their states and position.
#include <gtk/gtk.h>

#include <climits>
#include <memory>
#include <string>

#include "gui/console_accessible.h"
#include "gui/console_view.h"
#include "models/console_text.h"

namespace vorlax::gui {
namespace {

// Gives the console picture a text that screen readers can read and follow. Asking the image
// widget for its accessible creates one on first request, caches it on the widget and makes it the
// one that announcements go to. AtkText calls on it turn their offsets into spans of a lazily
// built ConsoleText and return copies in UTF-8. Redraw calls AnnounceConsoleText, which reports
// growth since the last count, and ReleaseConsole calls ForgetConsoleText once the log is
// replaced, so text and count start afresh.
const char* const kConsoleName = "Console";

// The one console that readers follow: the accessible last made for a console image.
struct ConsoleReaders {
  AtkObject* accessible = nullptr;  // not owned; a weak pointer
  std::unique_ptr<ConsoleText> text;
  // Counted in characters, as AtkText offsets are, not in UTF-8 bytes.
  size_t announced = 0;  // characters that readers were told about
};

// The weak pointer registers the address of `accessible`, so this record must stay in one place
// for the whole process.
ConsoleReaders& Readers() {
  static ConsoleReaders readers;
  return readers;
}

// Built on first use and again after ForgetConsoleText, each time over the log that Console() then
// returns.
ConsoleText& ReaderText() {
  ConsoleReaders& readers = Readers();
  if (!readers.text) readers.text = std::make_unique<ConsoleText>(Console());
  return *readers.text;
}

// ATK offsets are signed ints: a larger count is held at INT_MAX, and a negative offset coming in
// counts as 0.
gint ToOffset(size_t offset) { return offset > INT_MAX ? INT_MAX : static_cast<gint>(offset); }
size_t FromOffset(gint offset) { return offset < 0 ? 0 : static_cast<size_t>(offset); }

// The size is in bytes. The copy is allocated by GLib because callers of AtkText release the
// string with g_free.
gchar* Utf8Copy(const std::string& utf8) { return g_strndup(utf8.data(), utf8.size()); }

// Sentences and paragraphs are taken as lines: the tool prints one message a line.
TextUnit UnitOf(AtkTextBoundary boundary) {
  switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
      return TextUnit::kCharacter;
    case ATK_TEXT_BOUNDARY_WORD_START:
      return TextUnit::kWordStart;
    case ATK_TEXT_BOUNDARY_WORD_END:
      return TextUnit::kWordEnd;
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
    case ATK_TEXT_BOUNDARY_LINE_END:
      return TextUnit::kLineEnd;
    // Sentence start and line start both end up here.
    default:
      return TextUnit::kLineStart;
  }
}

TextUnit UnitOf(AtkTextGranularity granularity) {
  switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
      return TextUnit::kCharacter;
    case ATK_TEXT_GRANULARITY_WORD:
      return TextUnit::kWordStart;
    default:
      return TextUnit::kLineStart;
  }
}

gchar* PieceText(TextSpan span, gint* start, gint* end) {
  *start = ToOffset(span.start);
  *end = ToOffset(span.end);
  return Utf8Copy(ReaderText().Text(span.start, span.end));
}

// AtkText over the log.
gchar* GetText(AtkText*, gint start, gint end) {
  const size_t first = FromOffset(start);
  // In AtkText a negative end means "up to the end of the text".
  size_t last = end < 0 ? SIZE_MAX : FromOffset(end);
  // Limits the length, not the end: start 10 with end -1 asks for everything, and `last` becomes
  // 10 + kMaxReaderTextCharacters. Testing `last > first` first keeps the unsigned subtraction
  // from wrapping when the end lies before the start.
  if (last > first && last - first > kMaxReaderTextCharacters)
    last = first + kMaxReaderTextCharacters;
  return Utf8Copy(ReaderText().Text(first, last));
}
gunichar GetCharacterAtOffset(AtkText*, gint offset) {
  return ReaderText().CharacterAt(FromOffset(offset));
}
gchar* GetTextAtOffset(AtkText*, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  return PieceText(ReaderText().UnitAt(FromOffset(offset), UnitOf(boundary)), start, end);
}
gchar* GetTextBeforeOffset(AtkText*, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end) {
  return PieceText(ReaderText().UnitBefore(FromOffset(offset), UnitOf(boundary)), start, end);
}
gchar* GetTextAfterOffset(AtkText*, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  return PieceText(ReaderText().UnitAfter(FromOffset(offset), UnitOf(boundary)), start, end);
}
gchar* GetStringAtOffset(AtkText*, gint offset, AtkTextGranularity granularity, gint* start,
                         gint* end) {
  return PieceText(ReaderText().UnitAt(FromOffset(offset), UnitOf(granularity)), start, end);
}
// The caret stays at the end, where the next text arrives.
gint GetCharacterCount(AtkText*) { return ToOffset(ReaderText().CharacterCount()); }
gint GetCaretOffset(AtkText* text) { return GetCharacterCount(text); }
// FALSE tells the reader that the caret was not moved.
gboolean SetCaretOffset(AtkText*, gint) { return FALSE; }
gint GetSelectionCount(AtkText*) { return 0; }
// There is no selection, so both offsets are set to 0 rather than left undefined, and no string is
// returned.
gchar* GetSelection(AtkText*, gint, gint* start, gint* end) {
  *start = *end = 0;
  return nullptr;
}

void TextInterfaceInit(gpointer interface, gpointer) {
  AtkTextIface* text = static_cast<AtkTextIface*>(interface);
  text->get_text = GetText;
  text->get_character_at_offset = GetCharacterAtOffset;
  text->get_text_at_offset = GetTextAtOffset;
  text->get_text_before_offset = GetTextBeforeOffset;
  text->get_text_after_offset = GetTextAfterOffset;
  text->get_string_at_offset = GetStringAtOffset;
  text->get_character_count = GetCharacterCount;
  text->get_caret_offset = GetCaretOffset;
  text->set_caret_offset = SetCaretOffset;
  text->get_n_selections = GetSelectionCount;
  text->get_selection = GetSelection;
}

gpointer g_accessible_parent_class = nullptr;

void AccessibleInitialize(AtkObject* object, gpointer widget) {
  // The parent goes first, so that the role and name set below replace whatever it chose.
  ATK_OBJECT_CLASS(g_accessible_parent_class)->initialize(object, widget);
  GtkAccessible* accessible = GTK_ACCESSIBLE(object);
  // A parent that has already tied itself to the widget is left as it is. Otherwise the link is
  // made here, and cleared when the widget is destroyed, which AnnounceConsoleText relies on.
  if (!gtk_accessible_get_widget(accessible)) {  // the toolkit's plain accessible
    gtk_accessible_set_widget(accessible, GTK_WIDGET(widget));
    gtk_accessible_connect_widget_destroyed(accessible);
  }
  atk_object_set_role(object, ATK_ROLE_TEXT);
  atk_object_set_name(object, kConsoleName);
}

AtkStateSet* AccessibleStates(AtkObject* object) {
  // The parent returns a reference, which passes on to the caller with the two states added.
  AtkStateSet* states = ATK_OBJECT_CLASS(g_accessible_parent_class)->ref_state_set(object);
  atk_state_set_add_state(states, ATK_STATE_MULTI_LINE);
  atk_state_set_add_state(states, ATK_STATE_READ_ONLY);
  return states;
}

void AccessibleClassInit(gpointer klass, gpointer) {
  // Kept by hand because the parent type is chosen at run time; both overrides call up through it.
  g_accessible_parent_class = g_type_class_peek_parent(klass);
  AtkObjectClass* atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->initialize = AccessibleInitialize;
  atk_class->ref_state_set = AccessibleStates;
}

// Registered when first needed: only then is it known which accessible type the loaded
// accessibility module (if any) gives widgets.
GType ConsoleAccessibleType() {
  static GType type = 0;
  // A type name can be registered only once per process, so later calls return the first result.
  if (type) return type;
  AtkObjectFactory* factory = atk_registry_get_factory(atk_get_default_registry(), GTK_TYPE_WIDGET);
  GType parent = factory ? atk_object_factory_get_accessible_type(factory) : G_TYPE_INVALID;
  // Without a module the registry's factory makes a no-op object that is not a GtkAccessible and
  // could not be tied to a widget.
  if (!g_type_is_a(parent, GTK_TYPE_ACCESSIBLE)) parent = GTK_TYPE_ACCESSIBLE;
  GTypeQuery query;
  // The subclass adds no fields, so it takes the parent's sizes, which are known only at run time.
  g_type_query(parent, &query);
  GTypeInfo info = {};
  info.class_size = static_cast<guint16>(query.class_size);
  info.class_init = AccessibleClassInit;
  info.instance_size = static_cast<guint16>(query.instance_size);
  type = g_type_register_static(parent, "VorlaxConsoleAccessible", &info, GTypeFlags(0));
  const GInterfaceInfo text_info = {TextInterfaceInit, nullptr, nullptr};
  g_type_add_interface_static(type, ATK_TYPE_TEXT, &text_info);
  return type;
}

void FollowConsole(AtkObject* accessible) {
  ConsoleReaders& readers = Readers();
  // The old registration must go before the field is overwritten; otherwise the end of the former
  // accessible would clear the pointer to the new one.
  if (readers.accessible)
    g_object_remove_weak_pointer(G_OBJECT(readers.accessible),
                                 reinterpret_cast<gpointer*>(&readers.accessible));
  readers.accessible = accessible;
  g_object_add_weak_pointer(G_OBJECT(accessible), reinterpret_cast<gpointer*>(&readers.accessible));
  readers.announced = ReaderText().CharacterCount();  // what is there now is read, not announced
}

// The console image: a GtkImage whose accessible is the console's text.
struct VorlaxConsoleImage {
  GtkImage parent;
};
struct VorlaxConsoleImageClass {
  GtkImageClass parent_class;
};
G_DEFINE_TYPE(VorlaxConsoleImage, vorlax_console_image, GTK_TYPE_IMAGE)

AtkObject* ConsoleImageAccessible(GtkWidget* widget) {
  static const GQuark key = g_quark_from_static_string("vorlax-console-accessible");
  // One accessible per widget: a second would take over the announcements and reset the count.
  gpointer cached = g_object_get_qdata(G_OBJECT(widget), key);
  if (cached) return ATK_OBJECT(cached);
  AtkObject* accessible = ATK_OBJECT(g_object_new(ConsoleAccessibleType(), nullptr));
  atk_object_initialize(accessible, widget);
  // The widget now owns the reference and drops it when finalized; callers get a borrowed pointer.
  g_object_set_qdata_full(G_OBJECT(widget), key, accessible, g_object_unref);
  FollowConsole(accessible);
  return accessible;
}

void vorlax_console_image_class_init(VorlaxConsoleImageClass* klass) {
  GTK_WIDGET_CLASS(klass)->get_accessible = ConsoleImageAccessible;
}
void vorlax_console_image_init(VorlaxConsoleImage*) {}

}  // namespace

// The new widget has a floating reference, which the container it is added to takes over.
GtkWidget* NewConsoleImage() {
  return GTK_WIDGET(g_object_new(vorlax_console_image_get_type(), nullptr));
}

void AnnounceConsoleText() {
  ConsoleReaders& readers = Readers();
  if (!readers.accessible) return;  // no reader ever asked: nothing to do
  // A reader may still hold the accessible after its widget is destroyed.
  if (!gtk_accessible_get_widget(GTK_ACCESSIBLE(readers.accessible))) return;
  const size_t count = ReaderText().CharacterCount();
  if (count <= readers.announced) return;
  const size_t from = readers.announced;
  // Updated before the signals, so that a nested call does not announce the same text twice. With
  // 500 characters announced and 540 now present, the insert signal carries position 500 and
  // length 40, and the caret moves to 540.
  readers.announced = count;
  g_signal_emit_by_name(readers.accessible, "text-changed::insert", ToOffset(from),
                        ToOffset(count - from));
  g_signal_emit_by_name(readers.accessible, "text-caret-moved", ToOffset(count));
}

// The accessible stays followed: if the new log then gets 30 characters, they are announced as an
// insertion at 0.
void ForgetConsoleText() {
  ConsoleReaders& readers = Readers();
  readers.text.reset();
  readers.announced = 0;
}

}  // namespace vorlax::gui
