
			/* enable DV action buttons to float on scrolling down the form */
			enable_dvab_floating();
