// Enciphers (or deciphers: the cipher is its own inverse) a file with RC4
// under a text key, the way the program deciphers a template's code file.
// Usage: java Rc4.java <key> <input> <output>
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

public class Rc4 {
    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: java Rc4.java <key> <input> <output>");
            System.exit(2);
        }
        byte[] key = args[0].getBytes(StandardCharsets.US_ASCII);
        if (key.length < 1 || key.length > 256) {
            System.err.println("RC4: Invalid key length");
            System.exit(1);
        }
        byte[] data = Files.readAllBytes(Paths.get(args[1]));
        int[] state = new int[256];
        for (int i = 0; i < 256; i++) {
            state[i] = i;
        }
        for (int i = 0, j = 0; i < 256; i++) {
            j = (j + state[i] + (key[i % key.length] & 0xff)) & 0xff;
            int t = state[i];
            state[i] = state[j];
            state[j] = t;
        }
        for (int n = 0, i = 0, j = 0; n < data.length; n++) {
            i = (i + 1) & 0xff;
            j = (j + state[i]) & 0xff;
            int t = state[i];
            state[i] = state[j];
            state[j] = t;
            data[n] ^= (byte) state[(state[i] + state[j]) & 0xff];
        }
        Files.write(Paths.get(args[2]), data);
    }
}
