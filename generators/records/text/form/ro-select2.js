$j('#s2id_{{FIELD}}').remove();
