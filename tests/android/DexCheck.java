// Checks a hand-assembled classes.dex the way the device's bytecode verifier
// would, as far as it can without the Android framework classes: register
// types at every call, field access, result and return; that methods and
// fields the code refers to exist (in the dex itself and in java.*); and that
// interface methods are called as such. A dex the device rejects kills the
// app at start, and no device is at hand here.
//
// Usage: java -cp dexlib2.jar:guava.jar DexCheck.java <classes.dex>
// Prints one line per problem and exits 1 when there is any.
import java.io.File;
import java.lang.reflect.Constructor;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import org.jf.dexlib2.AccessFlags;
import org.jf.dexlib2.DexFileFactory;
import org.jf.dexlib2.Opcode;
import org.jf.dexlib2.Opcodes;
import org.jf.dexlib2.ReferenceType;
import org.jf.dexlib2.analysis.AnalyzedInstruction;
import org.jf.dexlib2.analysis.ClassPath;
import org.jf.dexlib2.analysis.DexClassProvider;
import org.jf.dexlib2.analysis.MethodAnalyzer;
import org.jf.dexlib2.analysis.RegisterType;
import org.jf.dexlib2.dexbacked.DexBackedDexFile;
import org.jf.dexlib2.iface.ClassDef;
import org.jf.dexlib2.iface.Field;
import org.jf.dexlib2.iface.instruction.FiveRegisterInstruction;
import org.jf.dexlib2.iface.instruction.Instruction;
import org.jf.dexlib2.iface.instruction.OneRegisterInstruction;
import org.jf.dexlib2.iface.instruction.ReferenceInstruction;
import org.jf.dexlib2.iface.instruction.RegisterRangeInstruction;
import org.jf.dexlib2.iface.instruction.ThreeRegisterInstruction;
import org.jf.dexlib2.iface.instruction.TwoRegisterInstruction;
import org.jf.dexlib2.iface.reference.FieldReference;
import org.jf.dexlib2.iface.reference.MethodReference;

public class DexCheck {
    private static final List<String> problems = new ArrayList<>();
    private static final Map<String, ClassDef> own = new HashMap<>();
    private static String where = "";

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: DexCheck <classes.dex>");
            System.exit(2);
        }
        DexBackedDexFile dex = DexFileFactory.loadDexFile(new File(args[0]), Opcodes.forApi(21));
        for (ClassDef c : dex.getClasses()) {
            own.put(c.getType(), c);
        }
        ClassPath classPath = new ClassPath(List.of(new DexClassProvider(dex)), false, ClassPath.NOT_ART);
        int methods = 0;
        for (ClassDef c : dex.getClasses()) {
            for (org.jf.dexlib2.iface.Method m : c.getMethods()) {
                if (m.getImplementation() == null) {
                    continue;
                }
                methods++;
                where = c.getType() + "->" + m.getName() + descriptor(m.getParameterTypes(), m.getReturnType());
                MethodAnalyzer analyzer = new MethodAnalyzer(classPath, m, null, false);
                if (analyzer.getAnalysisException() != null) {
                    problem("analysis failed: " + analyzer.getAnalysisException().getMessage());
                    continue;
                }
                List<AnalyzedInstruction> code = analyzer.getAnalyzedInstructions();
                for (int i = 0; i < code.size(); i++) {
                    AnalyzedInstruction next = i + 1 < code.size() ? code.get(i + 1) : null;
                    check(code.get(i), next, m);
                }
            }
        }
        for (String p : problems) {
            System.out.println(p);
        }
        System.out.println(methods + " methods checked, " + problems.size() + " problems");
        System.exit(problems.isEmpty() ? 0 : 1);
    }

    private static void problem(String text) {
        problems.add(where + ": " + text);
    }

    private static String descriptor(List<? extends CharSequence> params, String ret) {
        StringBuilder b = new StringBuilder("(");
        for (CharSequence p : params) {
            b.append(p);
        }
        return b.append(')').append(ret).toString();
    }

    // ---- register categories ----------------------------------------------

    private static boolean accepts(char kind, RegisterType t) {
        byte c = t.category;
        switch (kind) {
        case 'Z':
            return c == RegisterType.NULL || c == RegisterType.ONE || c == RegisterType.BOOLEAN;
        case 'B':
            return accepts('Z', t) || c == RegisterType.BYTE || c == RegisterType.POS_BYTE;
        case 'S':
            return accepts('B', t) || c == RegisterType.SHORT || c == RegisterType.POS_SHORT;
        case 'C':
            return accepts('Z', t) || c == RegisterType.POS_BYTE || c == RegisterType.POS_SHORT
                || c == RegisterType.CHAR;
        case 'I':
            return accepts('S', t) || c == RegisterType.CHAR || c == RegisterType.INTEGER;
        case 'F':
            return accepts('I', t) || c == RegisterType.FLOAT;
        case 'J':
            return c == RegisterType.LONG_LO;
        case 'D':
            return c == RegisterType.DOUBLE_LO;
        default:
            return c == RegisterType.REFERENCE || c == RegisterType.NULL;
        }
    }

    private static void expect(AnalyzedInstruction ai, int register, String type, String role) {
        RegisterType t = ai.getPreInstructionRegisterType(register);
        char kind = type.charAt(0);
        if (!accepts(kind, t)) {
            problem(ai.getInstruction().getOpcode().name + " " + role + ": v" + register + " holds " + t
                    + ", needs " + type);
            return;
        }
        if ((kind == 'J' || kind == 'D')
            && ai.getPreInstructionRegisterType(register + 1).category
                != (kind == 'J' ? RegisterType.LONG_HI : RegisterType.DOUBLE_HI)) {
            problem(ai.getInstruction().getOpcode().name + " " + role + ": v" + register
                    + " is not the start of a wide pair");
            return;
        }
        if ((kind == 'L') && t.category == RegisterType.REFERENCE && t.type != null
            && !assignable(type, t.type.getType())) {
            problem(ai.getInstruction().getOpcode().name + " " + role + ": v" + register + " holds "
                    + t.type.getType() + ", needs " + type);
        }
    }

    // ---- class hierarchy ----------------------------------------------------

    private static Class<?> jdkClass(String type) {
        if (!type.startsWith("Ljava/")) {
            return null;
        }
        try {
            return Class.forName(type.substring(1, type.length() - 1).replace('/', '.'), false,
                                 DexCheck.class.getClassLoader());
        } catch (ClassNotFoundException e) {
            return null;
        }
    }

    private static String typeOf(Class<?> c) {
        if (c.isArray()) {
            return c.getName().replace('.', '/');
        }
        if (c.isPrimitive()) {
            return String.valueOf(primitive(c));
        }
        return "L" + c.getName().replace('.', '/') + ";";
    }

    private static char primitive(Class<?> c) {
        if (c == boolean.class) return 'Z';
        if (c == byte.class) return 'B';
        if (c == short.class) return 'S';
        if (c == char.class) return 'C';
        if (c == int.class) return 'I';
        if (c == long.class) return 'J';
        if (c == float.class) return 'F';
        if (c == double.class) return 'D';
        return 'V';
    }

    // Adds the type's supertypes; false when some of them are unknown here
    // (framework classes), so that a missing match proves nothing.
    private static boolean ancestors(String type, Set<String> into) {
        if (!into.add(type)) {
            return true;
        }
        ClassDef c = own.get(type);
        if (c != null) {
            boolean known = c.getSuperclass() == null || ancestors(c.getSuperclass(), into);
            for (String i : c.getInterfaces()) {
                known &= ancestors(i, into);
            }
            return known;
        }
        Class<?> j = jdkClass(type);
        if (j == null) {
            return false;
        }
        boolean known = true;
        if (j.getSuperclass() != null) {
            known = ancestors(typeOf(j.getSuperclass()), into);
        }
        for (Class<?> i : j.getInterfaces()) {
            known &= ancestors(typeOf(i), into);
        }
        return known;
    }

    private static boolean assignable(String to, String from) {
        if (to.equals(from) || to.equals("Ljava/lang/Object;") || to.startsWith("[")
            || from.startsWith("[")) {
            return true;
        }
        Set<String> all = new HashSet<>();
        boolean known = ancestors(from, all);
        return all.contains(to) || !known;
    }

    // ---- references -----------------------------------------------------------

    private static boolean isInterface(String type, boolean[] known) {
        ClassDef c = own.get(type);
        if (c != null) {
            known[0] = true;
            return (c.getAccessFlags() & AccessFlags.INTERFACE.getValue()) != 0;
        }
        Class<?> j = jdkClass(type);
        known[0] = j != null;
        return j != null && j.isInterface();
    }

    private static String signature(Class<?>[] params, Class<?> ret) {
        StringBuilder b = new StringBuilder("(");
        for (Class<?> p : params) {
            b.append(typeOf(p));
        }
        return b.append(')').append(typeOf(ret)).toString();
    }

    // True when the method exists, or when its class lies outside what can be
    // looked at here.
    private static boolean methodExists(MethodReference ref) {
        String wanted = descriptor(ref.getParameterTypes(), ref.getReturnType());
        String type = ref.getDefiningClass();
        Set<String> seen = new HashSet<>();
        List<String> queue = new ArrayList<>(List.of(type));
        while (!queue.isEmpty()) {
            String t = queue.remove(0);
            if (!seen.add(t)) {
                continue;
            }
            ClassDef c = own.get(t);
            if (c != null) {
                for (org.jf.dexlib2.iface.Method m : c.getMethods()) {
                    if (m.getName().equals(ref.getName())
                        && descriptor(m.getParameterTypes(), m.getReturnType()).equals(wanted)) {
                        return true;
                    }
                }
                if (c.getSuperclass() != null) {
                    queue.add(c.getSuperclass());
                }
                queue.addAll(c.getInterfaces());
                continue;
            }
            Class<?> j = jdkClass(t);
            if (j == null) {
                return true;
            }
            if (ref.getName().equals("<init>")) {
                for (Constructor<?> k : j.getDeclaredConstructors()) {
                    if (signature(k.getParameterTypes(), void.class).equals(wanted)) {
                        return true;
                    }
                }
                return false;
            }
            for (Class<?> k = j; k != null; k = k.getSuperclass()) {
                for (Method m : k.getDeclaredMethods()) {
                    if (m.getName().equals(ref.getName())
                        && signature(m.getParameterTypes(), m.getReturnType()).equals(wanted)) {
                        return true;
                    }
                }
            }
            for (Method m : j.getMethods()) {
                if (m.getName().equals(ref.getName())
                    && signature(m.getParameterTypes(), m.getReturnType()).equals(wanted)) {
                    return true;
                }
            }
            if (j.isInterface()) {
                queue.add("Ljava/lang/Object;");
            }
        }
        return false;
    }

    private static boolean fieldExists(FieldReference ref) {
        for (String t = ref.getDefiningClass(); t != null;) {
            ClassDef c = own.get(t);
            if (c != null) {
                for (Field f : c.getFields()) {
                    if (f.getName().equals(ref.getName()) && f.getType().equals(ref.getType())) {
                        return true;
                    }
                }
                t = c.getSuperclass();
                continue;
            }
            Class<?> j = jdkClass(t);
            if (j == null) {
                // A framework class: only references written against it
                // directly are beyond checking; our own classes declare
                // every field they use.
                return !own.containsKey(ref.getDefiningClass());
            }
            try {
                return typeOf(j.getField(ref.getName()).getType()).equals(ref.getType());
            } catch (NoSuchFieldException e) {
                return false;
            }
        }
        return false;
    }

    // ---- instructions -----------------------------------------------------------

    private static List<Integer> registers(Instruction insn) {
        List<Integer> regs = new ArrayList<>();
        if (insn instanceof FiveRegisterInstruction) {
            FiveRegisterInstruction f = (FiveRegisterInstruction) insn;
            int[] all = {f.getRegisterC(), f.getRegisterD(), f.getRegisterE(), f.getRegisterF(),
                         f.getRegisterG()};
            for (int k = 0; k < f.getRegisterCount(); k++) {
                regs.add(all[k]);
            }
        } else if (insn instanceof RegisterRangeInstruction) {
            RegisterRangeInstruction r = (RegisterRangeInstruction) insn;
            for (int k = 0; k < r.getRegisterCount(); k++) {
                regs.add(r.getStartRegister() + k);
            }
        }
        return regs;
    }

    private static char fieldKind(String type) {
        char k = type.charAt(0);
        return k == '[' ? 'L' : k;
    }

    private static void check(AnalyzedInstruction ai, AnalyzedInstruction next, org.jf.dexlib2.iface.Method method) {
        Instruction insn = ai.getInstruction();
        Opcode op = insn.getOpcode();

        if (op.referenceType == ReferenceType.METHOD) {
            MethodReference ref = (MethodReference) ((ReferenceInstruction) insn).getReference();
            String name = ref.getDefiningClass() + "->" + ref.getName()
                + descriptor(ref.getParameterTypes(), ref.getReturnType());
            if (!methodExists(ref)) {
                problem("calls " + name + ", which does not exist");
            }
            boolean[] known = {false};
            boolean iface = isInterface(ref.getDefiningClass(), known);
            boolean interfaceCall = op == Opcode.INVOKE_INTERFACE || op == Opcode.INVOKE_INTERFACE_RANGE;
            if (known[0] && iface != interfaceCall) {
                problem(op.name + " on " + name + (iface ? ", an interface method" : ", a class method"));
            }
            List<String> slots = new ArrayList<>();
            boolean isStatic = op == Opcode.INVOKE_STATIC || op == Opcode.INVOKE_STATIC_RANGE;
            if (!isStatic) {
                slots.add(ref.getDefiningClass());
            }
            for (CharSequence p : ref.getParameterTypes()) {
                slots.add(p.toString());
                if (p.charAt(0) == 'J' || p.charAt(0) == 'D') {
                    slots.add("-");
                }
            }
            List<Integer> regs = registers(insn);
            if (regs.size() != slots.size()) {
                problem(op.name + " " + name + " passes " + regs.size() + " registers for " + slots.size());
                return;
            }
            for (int k = 0; k < regs.size(); k++) {
                String slot = slots.get(k);
                if (slot.equals("-")) {
                    continue;
                }
                if (k == 0 && !isStatic && ref.getName().equals("<init>")) {
                    byte c = ai.getPreInstructionRegisterType(regs.get(0)).category;
                    if (c != RegisterType.UNINIT_REF && c != RegisterType.UNINIT_THIS) {
                        problem("constructor " + name + " called on an initialised object");
                    }
                    continue;
                }
                expect(ai, regs.get(k), slot, k == 0 && !isStatic ? "receiver" : "argument " + k);
            }
            String ret = ref.getReturnType();
            if (next != null) {
                Opcode n = next.getInstruction().getOpcode();
                if (n == Opcode.MOVE_RESULT || n == Opcode.MOVE_RESULT_WIDE || n == Opcode.MOVE_RESULT_OBJECT) {
                    char k = fieldKind(ret);
                    Opcode wanted = k == 'V' ? null
                        : k == 'L' ? Opcode.MOVE_RESULT_OBJECT
                        : (k == 'J' || k == 'D') ? Opcode.MOVE_RESULT_WIDE : Opcode.MOVE_RESULT;
                    if (n != wanted) {
                        problem(n.name + " after " + name);
                    }
                }
            }
            return;
        }

        if (op.referenceType == ReferenceType.FIELD) {
            FieldReference ref = (FieldReference) ((ReferenceInstruction) insn).getReference();
            String name = ref.getDefiningClass() + "->" + ref.getName() + ":" + ref.getType();
            if (!fieldExists(ref)) {
                problem("uses field " + name + ", which does not exist");
            }
            String n = op.name;
            char kind = fieldKind(ref.getType());
            String suffix = n.contains("-") ? n.substring(n.indexOf('-') + 1) : "";
            String wanted = kind == 'L' ? "object" : (kind == 'J' || kind == 'D') ? "wide"
                : kind == 'Z' ? "boolean" : kind == 'B' ? "byte" : kind == 'S' ? "short"
                : kind == 'C' ? "char" : "";
            if (!suffix.equals(wanted)) {
                problem(n + " on " + name);
            }
            int value = ((OneRegisterInstruction) insn).getRegisterA();
            boolean instance = n.startsWith("iget") || n.startsWith("iput");
            if (instance) {
                expect(ai, ((TwoRegisterInstruction) insn).getRegisterB(), ref.getDefiningClass(), "object");
            }
            if (n.startsWith("iput") || n.startsWith("sput")) {
                expect(ai, value, ref.getType(), "value");
            }
            return;
        }

        String ret = method.getReturnType();
        switch (op) {
        case RETURN_VOID:
            if (!ret.equals("V")) {
                problem("return-void from a method returning " + ret);
            }
            break;
        case RETURN:
        case RETURN_WIDE:
        case RETURN_OBJECT: {
            char k = fieldKind(ret);
            Opcode wanted = k == 'L' ? Opcode.RETURN_OBJECT : (k == 'J' || k == 'D') ? Opcode.RETURN_WIDE
                : k == 'V' ? Opcode.RETURN_VOID : Opcode.RETURN;
            if (op != wanted) {
                problem(op.name + " from a method returning " + ret);
            } else {
                expect(ai, ((OneRegisterInstruction) insn).getRegisterA(), ret, "return value");
            }
            break;
        }
        case THROW:
            expect(ai, ((OneRegisterInstruction) insn).getRegisterA(), "Ljava/lang/Throwable;", "operand");
            break;
        case MONITOR_ENTER:
        case MONITOR_EXIT:
            expect(ai, ((OneRegisterInstruction) insn).getRegisterA(), "Ljava/lang/Object;", "operand");
            break;
        case MOVE_OBJECT:
        case MOVE_OBJECT_FROM16:
        case MOVE_OBJECT_16:
        case CHECK_CAST:
        case INSTANCE_OF:
        case ARRAY_LENGTH:
            expect(ai, op == Opcode.CHECK_CAST ? ((OneRegisterInstruction) insn).getRegisterA()
                                               : ((TwoRegisterInstruction) insn).getRegisterB(),
                   "Ljava/lang/Object;", "operand");
            break;
        case MOVE:
        case MOVE_FROM16:
        case MOVE_16:
            expect(ai, ((TwoRegisterInstruction) insn).getRegisterB(), "F", "operand");
            break;
        case MOVE_WIDE:
        case MOVE_WIDE_FROM16:
        case MOVE_WIDE_16:
            if (!accepts('J', ai.getPreInstructionRegisterType(((TwoRegisterInstruction) insn).getRegisterB()))
                && !accepts('D', ai.getPreInstructionRegisterType(((TwoRegisterInstruction) insn).getRegisterB()))) {
                problem(op.name + " of a register that holds no wide value");
            }
            break;
        case IF_EQZ:
        case IF_NEZ: {
            RegisterType t = ai.getPreInstructionRegisterType(((OneRegisterInstruction) insn).getRegisterA());
            if (!accepts('F', t) && !accepts('L', t)) {
                problem(op.name + " on " + t);
            }
            break;
        }
        case IF_LTZ:
        case IF_GEZ:
        case IF_GTZ:
        case IF_LEZ:
        case PACKED_SWITCH:
        case SPARSE_SWITCH:
        case NEW_ARRAY:
            expect(ai, op == Opcode.NEW_ARRAY ? ((TwoRegisterInstruction) insn).getRegisterB()
                                              : ((OneRegisterInstruction) insn).getRegisterA(),
                   "I", "operand");
            break;
        case IF_EQ:
        case IF_NE:
        case IF_LT:
        case IF_GE:
        case IF_GT:
        case IF_LE: {
            TwoRegisterInstruction t = (TwoRegisterInstruction) insn;
            boolean refs = accepts('L', ai.getPreInstructionRegisterType(t.getRegisterA()))
                && accepts('L', ai.getPreInstructionRegisterType(t.getRegisterB()))
                && (op == Opcode.IF_EQ || op == Opcode.IF_NE);
            if (!refs) {
                expect(ai, t.getRegisterA(), "I", "first operand");
                expect(ai, t.getRegisterB(), "I", "second operand");
            }
            break;
        }
        case CMP_LONG:
        case ADD_LONG:
        case SUB_LONG:
        case MUL_LONG:
        case DIV_LONG:
        case REM_LONG:
        case AND_LONG:
        case OR_LONG:
        case XOR_LONG:
            expect(ai, ((TwoRegisterInstruction) insn).getRegisterB(), "J", "first operand");
            expect(ai, ((ThreeRegisterInstruction) insn).getRegisterC(), "J", "second operand");
            break;
        case ADD_INT:
        case SUB_INT:
        case MUL_INT:
        case DIV_INT:
        case REM_INT:
        case AND_INT:
        case OR_INT:
        case XOR_INT:
            expect(ai, ((TwoRegisterInstruction) insn).getRegisterB(), "I", "first operand");
            expect(ai, ((ThreeRegisterInstruction) insn).getRegisterC(), "I", "second operand");
            break;
        case ADD_INT_2ADDR:
        case SUB_INT_2ADDR:
        case MUL_INT_2ADDR:
        case AND_INT_2ADDR:
        case OR_INT_2ADDR:
        case XOR_INT_2ADDR:
            expect(ai, ((OneRegisterInstruction) insn).getRegisterA(), "I", "first operand");
            expect(ai, ((TwoRegisterInstruction) insn).getRegisterB(), "I", "second operand");
            break;
        case ADD_LONG_2ADDR:
        case SUB_LONG_2ADDR:
            expect(ai, ((OneRegisterInstruction) insn).getRegisterA(), "J", "first operand");
            expect(ai, ((TwoRegisterInstruction) insn).getRegisterB(), "J", "second operand");
            break;
        case ADD_INT_LIT8:
        case ADD_INT_LIT16:
        case RSUB_INT:
        case RSUB_INT_LIT8:
        case MUL_INT_LIT8:
        case AND_INT_LIT8:
            expect(ai, ((TwoRegisterInstruction) insn).getRegisterB(), "I", "operand");
            break;
        default:
            break;
        }
    }
}
