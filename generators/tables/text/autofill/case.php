		case {{LOOKUP}}:
			if(!$id) {
				// {{BLANKS}}
				break;
			}
			$row = $autofill_parent_row({{PARENT}}, {{SELECT}} . "'{$id}' limit 1");
			// {{FILLS}}
			break;

