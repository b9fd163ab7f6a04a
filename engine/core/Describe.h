#pragma once
// What a component header needs to declare its description, without the data library:
//
//     class UiManager : public engine::GameComponent {
//         ...
//         static void describe(engine::ClassBuilder<UiManager>& c);
//     };
//
// and in the source file, each field and operation named once:
//
//     void UiManager::describe(ClassBuilder<UiManager>& c) {
//         c.field(FIELD(red)).field(FIELD(t)).op(OP(btnstart));
//     }
//
// FIELD(x) / OP(x) expand to the name "x" and the member pointer &Class::x, the class being
// the one whose `describe` encloses them. Write the string form (`.field("Old", &T::New)`)
// where the data's name differs from the member's.

namespace engine {

template <class T>
class ClassBuilder;
template <class T>
class StructBuilder;

namespace detail {
/// The class whose `describe` takes a builder of type `Fn`'s parameter.
template <class Fn>
struct DescribedClass;
template <class T>
struct DescribedClass<void (*)(ClassBuilder<T>&)> {
    using type = T;
};
template <class T>
struct DescribedClass<void (*)(StructBuilder<T>&)> {
    using type = T;
};
} // namespace detail

} // namespace engine

/// The name and member pointer of an editor field, inside the class's `describe`.
#define FIELD(member) #member, &::engine::detail::DescribedClass<decltype(&describe)>::type::member
/// The name and member pointer of an operation, inside the class's `describe`.
#define OP(member) #member, &::engine::detail::DescribedClass<decltype(&describe)>::type::member
